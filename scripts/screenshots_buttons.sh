#!/usr/bin/env bash
# Draws the main window's buttons in each of their looks (normal, under the
# pointer, pressed, disabled) on a virtual X display, into
# docs/buttons_gallery.png. Builds what it needs in build/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD/..}"
[ -d build ] || cmake --preset dev >/dev/null
cmake --build build --target button_gallery >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  build/bin/button_gallery docs/buttons_gallery.png
echo "docs/buttons_gallery.png"
