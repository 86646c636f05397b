#!/usr/bin/env bash
# Adds Debian's non-free component (where the RAR library lives) to every
# Debian source of apt that lacks it: apt-non-free.sh [APT_DIR] (/etc/apt).
# Prints each file it changed; other vendors' sources are left alone.
set -euo pipefail
apt_dir="${1:-/etc/apt}"
# A component is a whole word: "non-free-firmware" is another one.
word='(^|[[:space:]])non-free([[:space:]]|$)'

add_to() {  # file, pattern of the lines that list components
  local file="$1" lines="$2"
  grep -E "$lines" "$file" | grep -qvE "$word" || return 0
  sed -i -E "\\#$lines# { /$word/! s/\$/ non-free/ }" "$file"
  echo "$file"
}

for f in "$apt_dir"/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -qE '^URIs:.*debian' "$f" && add_to "$f" '^Components:'
done
for f in "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list; do
  [ -f "$f" ] && add_to "$f" '^deb .*debian'
done
exit 0
