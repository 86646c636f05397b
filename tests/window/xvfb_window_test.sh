#!/usr/bin/env bash
# Starts the real program on a virtual X server, checks that its window is
# mapped at the compact size under its title, closes it as a user would and
# expects a clean exit.
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
title='   Vorpa Pro - Norvane'

scratch=$(mktemp -d)
xvfb=
stop_server() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap stop_server EXIT

# The server picks a free display itself and names it once it takes
# connections: no lock files to race for and no cookie to write. Through
# xvfb-run, now and then with other tests running beside it, the server took
# no client at all.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
  >"$scratch/server.log" 2>&1 &
xvfb=$!
for _ in $(seq 600); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "the virtual X server did not start:"
    cat "$scratch/server.log"
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  echo "the virtual X server named no display within a minute"
  exit 1
fi
export DISPLAY=":$(cat "$scratch/display")"

export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data \
  XDG_CACHE_HOME=$scratch/cache VORPA_UI=gui
unset QT_QPA_PLATFORM XAUTHORITY
# In the sanitizer build: system libraries keep caches they never free.
export LSAN_OPTIONS="suppressions=$here/lsan_system_libs.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

"$program" &
pid=$!
info=
# A loaded machine (the other tests run beside this one) can take seconds to
# start the program and map its window.
for _ in $(seq 600); do
  if info=$(xwininfo -name "$title" 2>/dev/null) && grep -q 'IsViewable' <<<"$info"; then break; fi
  info=
  sleep 0.1
done
if [ -z "$info" ]; then
  echo "no window titled '$title' was mapped"
  kill "$pid"
  exit 1
fi
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
echo "mapped: ${width}x${height}"
if [ "$width" != 352 ] || [ "$height" != 174 ]; then
  echo "expected the compact size 352x174"
  kill "$pid"
  exit 1
fi

/usr/bin/python3 "$here/close_window.py" "$title"
# The about box stays three seconds before the program ends.
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end after its window was closed"
  kill "$pid"
  exit 1
fi
wait "$pid"
echo "closed cleanly"
