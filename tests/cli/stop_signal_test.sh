#!/usr/bin/env bash
# SIGINT and SIGTERM stop a console job: status 1, a clear message, and no
# piece or temporary file left, a second signal included; at a prompt, where
# nothing is being written, the program ends at once.
# Usage: stop_signal_test.sh PATH_TO_VORPAPRO
set -uo pipefail
bin="$(readlink -f "$1")"
source "$(dirname "${BASH_SOURCE[0]}")/console_env.sh"

# Starts a zip cut of $1 into $work/out with the answers still open on fd 3.
start_cut() {
  rm -rf "$work/out" "$work/answers"
  mkdir "$work/out"
  mkfifo "$work/answers"
  "$bin" "$1" <"$work/answers" >"$work/out.txt" 2>"$work/err" &
  pid=$!
  exec 3>"$work/answers"
}

# The program waits at the piece-size prompt.
head -c 3000000 /dev/urandom >"$work/small.zip"
start_cut "$work/small.zip"
printf 'y\n' >&3
until grep -q '^\[2\] ' "$work/out.txt"; do sleep 0.02; done
kill -INT "$pid"
wait "$pid"
status=$?
exec 3>&-
check "at a prompt: status 1" test "$status" = 1
check "at a prompt: says it was cancelled" grep -q "cancelled" "$work/err"
check "at a prompt: nothing written" test -z "$(ls -A "$work/out")"

# The job is writing its pieces: held still there, it gets SIGTERM and then
# SIGINT, and goes on.
head -c 120000000 /dev/urandom >"$work/big.zip"
caught=no
for attempt in 1 2 3; do
  start_cut "$work/big.zip"
  printf 'y\n1\n%s\n' "$work/out" >&3
  writing() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q -- "-> $work/out/"; }
  until writing || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  kill -STOP "$pid" 2>/dev/null
  if writing; then
    caught=yes
    kill -TERM "$pid"
    kill -INT "$pid"
    kill -CONT "$pid"
  else
    kill -CONT "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  exec 3>&-
  test "$caught" = yes && break
done
check "while writing: the job was caught at work" test "$caught" = yes
check "while writing: status 1" test "$status" = 1
check "while writing: the cancel message" grep -qx "Trabajo cancelado: no queda nada a medio escribir." "$work/out.txt"
check "while writing: no piece, no temporary file" test -z "$(ls -A "$work/out")"
check "while writing: the source is untouched" test "$(stat -c %s "$work/big.zip")" = 120000000
finish
