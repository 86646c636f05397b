#!/usr/bin/env bash
# Takes the pictures of the real window under Xvfb (compact, the focus on a
# button, a question box, split options,
# expanded, a split running with its bar near half) in the four languages and
# writes them to docs/screenshots/, where the README and the help pages take
# them from. Run it after a change to the window's look, then rebuild.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-/work}

cmake --build "$build" --target window_screenshots vorpa_components >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$root/docs/screenshots"
HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache \
  VORPA_SYSDIR="$build/lib/vorpapro" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$build/tests/window_screenshots" "$root/docs/screenshots" esp ing por gal
