#!/usr/bin/env bash
# Console runs of the built program: what it prints, its exit status and the
# files it leaves. Usage: console_test.sh PATH_TO_VORPAPRO
set -uo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export VORPA_UI=console XDG_CONFIG_HOME="$work/cfg"
failures=0

check() {  # description, then a command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}

run() {  # answers, args... -> sets out, status
  local answers="$1"
  shift
  out="$(printf '%b' "$answers" | "$bin" "$@" 2>"$work/err")"
  status=$?
}

run "" ; check "no paths: usage and exit 0" test "$status" = 0
check "usage names the program" grep -q "^usage: vorpapro PATH" <<<"$out"

mkdir "$work/out"
head -c 3000000 /dev/urandom >"$work/data.zip"
run 'y\n1\n'"$work/out"'\n' "$work/data.zip"
check "zip cut: exit 0" test "$status" = 0
check "zip cut: Spanish on a fresh profile" grep -qx "El archivo  $work/data.zip  fue procesado  !" <<<"$out"
check "zip cut: language stored" grep -qx "idioma=esp" "$work/cfg/vorpa/vorpa.conf"
check "zip cut: three pieces and a side file" test "$(ls "$work/out" | tr '\n' ' ')" = "data.zip.000 data.zip.001 data.zip.002 data.zip.crc "
check "zip cut: pieces join to the source" cmp -s "$work/data.zip" <(cat "$work"/out/data.zip.00*)
check "zip cut: question box" grep -qx "==  Vorpa Pro 3 ==" <<<"$out"
check "zip cut: yes/no prompt" grep -q "^\[y/n\] " <<<"$out"

for answer in 'abc' '0' '-3' '2048'; do
  rm -f "$work"/out/*
  run "y\n$answer\n$work/out\n" "$work/data.zip"
  check "size answer '$answer' ends with a non-zero status" test "$status" = 1
  check "size answer '$answer' writes nothing" test -z "$(ls "$work/out")"
done

run 'n\nn\n' "$work/data.zip"
check "zip: No twice quits with status 1" test "$status" = 1

run 'y\n' "$work/data.zip"
check "input ends at the size prompt: status 1" test "$status" = 1

touch "$work/backup.003"
run '' "$work/backup.003"
check "later piece: message and status 1" grep -q "Debes pasar solo el archivo  \*.000 !" <<<"$out"

head -c 100 /dev/urandom >"$work/small.zip"
chmod 444 "$work/small.zip"
run 'y\n1\n'"$work/out"'\n' "$work/small.zip"
check "too small: refused with status 1" test "$status" = 1
check "too small: message" grep -q "Ese archivo es muy pequeño" <<<"$out"

run 'y\n1\n/nonexistent/folder\ny\n' "$work/data.zip"
check "unwritable destination asks again and ends" test "$status" = 1
check "unwritable destination message" grep -q "No tiene acceso de escritura a esa ruta" <<<"$out"

echo "$failures failure(s)"
test "$failures" = 0
