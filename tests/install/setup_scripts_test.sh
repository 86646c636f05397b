#!/usr/bin/env bash
# The setup scripts where a fresh machine differs from this one: apt sources
# that lack non-free, a user without root and sudo, a machine without git.
# Usage: setup_scripts_test.sh SOURCE_DIR
set -uo pipefail
scripts="$(cd "$1" && pwd)/scripts"
source "$(dirname "$0")/../support/checks.sh"

# apt sources: each case is a file name, its text before, and its text after.
debian='Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm\n'
cases=(
  "sources.list.d/debian.sources|${debian}Components: main non-free-firmware\n|${debian}Components: main non-free-firmware non-free\n"
  "sources.list.d/debian.sources|${debian}Components: main non-free\n|${debian}Components: main non-free\n"
  "sources.list.d/debian.sources|${debian}Components: main non-free non-free-firmware\n\n${debian}Components: main\n|${debian}Components: main non-free non-free-firmware\n\n${debian}Components: main non-free\n"
  "sources.list.d/other.sources|Types: deb\nURIs: https://example.org/apt\nSuites: stable\nComponents: main\n|Types: deb\nURIs: https://example.org/apt\nSuites: stable\nComponents: main\n"
  "sources.list|deb http://deb.debian.org/debian bookworm main non-free-firmware\n# deb-src http://deb.debian.org/debian bookworm main\n|deb http://deb.debian.org/debian bookworm main non-free-firmware non-free\n# deb-src http://deb.debian.org/debian bookworm main\n"
  "sources.list|deb http://deb.debian.org/debian bookworm main contrib non-free\n|deb http://deb.debian.org/debian bookworm main contrib non-free\n"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name before after <<<"$case"
  rm -rf "$work/apt" && mkdir -p "$work/apt/sources.list.d"
  printf '%b' "$before" >"$work/apt/$name"
  "$scripts/apt-non-free.sh" "$work/apt" >/dev/null
  check "non-free: $name from '$(printf '%b' "$before" | grep -m1 -E '^(deb|Components)')'" \
    cmp -s <(printf '%b' "$after") "$work/apt/$name"
done

# A user who is not root, on a system without sudo, with a package missing.
mkdir "$work/bin"
for tool in bash dirname grep cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/id" "$work/bin/dpkg-query"
out="$(PATH="$work/bin" "$scripts/install-deps.sh" run 2>&1)"
status=$?
check "no sudo: fails" test "$status" = 1
check "no sudo: names what to run as root" grep -q "run this as root.*su -c '.*install-deps.sh run'" <<<"$(tr '\n' ' ' <<<"$out")"
check "no sudo: no 'command not found'" test -z "$(grep "not found" <<<"$out")"

# The format check without git cannot list the files: it fails, it never passes.
rm "$work/bin/id" "$work/bin/dpkg-query"
ln -s "$(command -v clang-format)" "$work/bin/clang-format"
PATH="$work/bin" "$scripts/format.sh" --check >/dev/null 2>&1
check "format check without git: fails" test $? != 0

finish
