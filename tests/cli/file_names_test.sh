#!/usr/bin/env bash
# Console runs about file names and inputs: "\" is part of a name, names of up
# to 255 bytes work wherever the final name fits, and a pipe given as an input
# is refused at once. Usage: file_names_test.sh PATH_TO_VORPAPRO
set -uo pipefail
bin="$1"
source "$(dirname "$0")/../support/checks.sh"
export VORPA_UI=console XDG_CONFIG_HOME="$work/cfg" HOME="$work"

run() {  # answers, args... -> sets out, err, status
  local answers="$1"
  shift
  out="$(printf '%b' "$answers" | timeout 60 "$bin" "$@" 2>"$work/err")"
  status=$?
  err="$(cat "$work/err")"
}

listing() { ls -A "$1" | tr '\n' '|'; }

# "\" is an ordinary character: the set keeps the whole name.
mkdir -p "$work/bs/out" "$work/bs/back"
head -c 2500000 /dev/urandom >"$work/bs/a\\b.zip"
run 'y\n1\n'"$work/bs/out"'\n' "$work/bs/a\\b.zip"
check "backslash: cut exit 0" test "$status" = 0
check "backslash: pieces keep the name" \
  test "$(listing "$work/bs/out")" = 'a\b.zip.000|a\b.zip.001|a\b.zip.002|a\b.zip.crc|'
for part in 000 001 002 crc; do cp "$work/bs/out/a\\b.zip.$part" "$work/bs/out/we\\ird.bin.$part"; done
run "$work/bs/back"'\n' "$work/bs/out/we\\ird.bin.000"
check "backslash: join exit 0" test "$status" = 0
check "backslash: joined under the whole name" test "$(listing "$work/bs/back")" = 'we\ird.bin|'
check "backslash: same bytes" cmp -s "$work/bs/a\\b.zip" "$work/bs/back/we\\ird.bin"

# Long names: pieces of a 250-byte name are 254 bytes; a set whose pieces are
# 255 bytes joins; a member named with 255 bytes extracts.
mkdir -p "$work/ln/out" "$work/ln/back" "$work/ln/dest"
long250="$(printf 'n%.0s' $(seq 246)).zip"
head -c 2500000 /dev/urandom >"$work/ln/$long250"
run 'y\n1\n'"$work/ln/out"'\n' "$work/ln/$long250"
check "250 bytes: cut exit 0" test "$status" = 0
check "250 bytes: three pieces and a side file" test "$(ls -A "$work/ln/out" | wc -l)" = 4
run "$work/ln/back"'\n' "$work/ln/out/$long250.000"
check "250 bytes: join exit 0" test "$status" = 0
check "250 bytes: same bytes" cmp -s "$work/ln/$long250" "$work/ln/back/$long250"
check "250 bytes: nothing else left" test "$(ls -A "$work/ln/back")" = "$long250"
stem251="$(printf 's%.0s' $(seq 251))"
for part in 000 001 002 crc; do mv "$work/ln/out/$long250.$part" "$work/ln/out/$stem251.$part"; done
run "$work/ln/back"'\n' "$work/ln/out/$stem251.000"
check "255-byte pieces: join exit 0" test "$status" = 0
check "255-byte pieces: same bytes" cmp -s "$work/ln/$long250" "$work/ln/back/$stem251"
long255="$(printf 'm%.0s' $(seq 251)).txt"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr(sys.argv[2], "inside\n")' \
  "$work/ln/m.zip" "$long255"
run 'n\ny\n'"$work/ln/dest"'\n' "$work/ln/m.zip"
check "255-byte member: extract exit 0" test "$status" = 0
check "255-byte member: extracted whole" test "$(cat "$work/ln/dest/$long255")" = inside
check "255-byte member: nothing else left" test "$(ls -A "$work/ln/dest")" = "$long255"
# A packed set of a 246-byte name: its archive is 250 bytes, its pieces 254.
long246="$(printf 'k%.0s' $(seq 242)).bin"
mkdir -p "$work/ln/pk" "$work/ln/pkback"
head -c 2500000 /dev/urandom >"$work/ln/$long246"
run '1
'"$work/ln/pk"'
' "$work/ln/$long246"
check "packed 246 bytes: cut exit 0" test "$status" = 0
run "$work/ln/pkback"'
' "$work/ln/pk/${long246}_kel.000"
check "packed 246 bytes: joins and extracts" cmp -s "$work/ln/$long246" "$work/ln/pkback/$long246"
check "packed 246 bytes: nothing else left" test "$(ls -A "$work/ln/pkback")" = "$long246"
# Packed pieces of a 250-byte name would need 258 bytes: refused with the reason.
mv "$work/ln/$long250" "$work/ln/${long250%.zip}.bin"
run '1\n'"$work/ln/back"'\n' "$work/ln/${long250%.zip}.bin"
check "too long for pieces: status 1" test "$status" = 1
check "too long for pieces: the reason" grep -q "File name too long" <<<"$err"

# Pipes are refused without waiting for a writer.
mkdir -p "$work/pp/out"
for name in p.bin p.zip p.rar p.000 p.0; do mkfifo "$work/pp/$name"; done
run '1\n'"$work/pp/out"'\n' "$work/pp/p.bin"
check "pipe to cut: status 1" test "$status" = 1
check "pipe to cut: the reason" grep -q "p.bin: not a regular file" <<<"$err"
run 'n\ny\n'"$work/pp/out"'\n' "$work/pp/p.zip"
check "pipe as zip archive: status 1" test "$status" = 1
check "pipe as zip archive: the reason" grep -q "not a regular file" <<<"$out"
for name in p.rar p.000 p.0; do
  run "$work/pp/out"'\n' "$work/pp/$name"
  check "pipe as $name: status 1, no hang" test "$status" = 1
  check "pipe as $name: the reason" grep -q "$name: not a regular file" <<<"$err"
done
check "pipes: nothing written" test -z "$(ls -A "$work/pp/out")"

finish
