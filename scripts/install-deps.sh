#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-svg-dev libzip-dev zlib1g-dev libarchive-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libunrar5 zip unzip python3 xvfb x11-utils python3-xlib bc time ccache
  xdg-utils shared-mime-info desktop-file-utils  # the desktop tests: MIME and entry databases
  libglib2.0-bin  # gio: the desktop tests launch our entries and ask for file types
  clang libclang-rt-14-dev  # the libFuzzer builds (VORPA_FUZZ=ON)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The RAR library lives in Debian's non-free component.
add_non_free() {
  local changed=0 f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    if grep -q '^Components:' "$f" && ! grep -q '^Components:.*\bnon-free\b' "$f"; then
      "${sudo_cmd[@]}" sed -i -E '/^Components:/ s/$/ non-free/' "$f"
      changed=1
    fi
  done
  if [ -f /etc/apt/sources.list ] && grep -qE '^deb .*debian' /etc/apt/sources.list &&
    ! grep -qE '^deb .* non-free( |$)' /etc/apt/sources.list; then
    "${sudo_cmd[@]}" sed -i -E '/^deb .*debian/ s/$/ non-free/' /etc/apt/sources.list
    changed=1
  fi
  return $((1 - changed))
}

export DEBIAN_FRONTEND=noninteractive
add_non_free || true
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
