#!/usr/bin/env bash
# Whole-process comparison: splitting a cached file into 100 MiB pieces with
# vorpapro (pieces, side file, flush per piece) against
# `split -b 100M -d -a 3 FILE p. && sync p.*`, alternating runs, and the
# linear-growth check (1 GiB against 100 MiB, both in 10 MiB pieces). Peak memory from /usr/bin/time.
# With OLD_BUILD set to the build folder of an earlier version, each run also
# times that version's split of the 1 GiB file, and the median ratio new/old
# is printed.
#   [OLD_BUILD=DIR] bench/split_compare.sh [BUILD_DIR] [WORK_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build-release}" && pwd)"
work="${2:-/tmp/vorpa-split-bench}"
runs="${3:-5}"
bin="$build/bin/vorpapro"
mkdir -p "$work/out" "$work/ref" "$work/cfg"
export XDG_CONFIG_HOME="$work/cfg" VORPA_UI=console

make_file() {  # name size_MiB
  [ "$(stat -c %s "$work/$1" 2>/dev/null || echo 0)" = $(($2 * 1048576)) ] ||
    head -c $(($2 * 1048576)) /dev/urandom >"$work/$1"
  cat "$work/$1" >/dev/null  # cached
}

# Each timed run starts with nothing of the run before still on its way to
# the disk.
ours() {  # name piece_MiB [program] -> seconds
  rm -f "$work"/out/* && sync
  local start end
  start=$(date +%s.%N)
  printf 'y\n%s\n%s\n' "$2" "$work/out" | "${3:-$bin}" "$work/$1" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

reference() {
  rm -f "$work"/ref/* && sync
  local start end
  start=$(date +%s.%N)
  (cd "$work/ref" && split -b 100M -d -a 3 "$work/$1" p. && sync p.*)
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

make_file big.zip 1024
make_file small.zip 100
ratios=() ; lin=() ; olds=()
for _ in $(seq "$runs"); do
  a=$(ours big.zip 100); b=$(reference big.zip)
  if [ -n "${OLD_BUILD:-}" ]; then
    o=$(ours big.zip 100 "$OLD_BUILD/bin/vorpapro")
    olds+=("$(echo "$a / $o" | bc -l)")
    echo "1 GiB: earlier version ${o}s"
  fi
  big10=$(ours big.zip 10); small10=$(ours small.zip 10)
  ratios+=("$(echo "$a / $b" | bc -l)")
  lin+=("$(echo "$big10 / $small10" | bc -l)")
  echo "1 GiB: vorpapro ${a}s, split+sync ${b}s; 10 MiB pieces: 1 GiB ${big10}s, 100 MiB ${small10}s"
done
echo "median ratio vorpapro/split+sync (1 GiB): $(printf '%s\n' "${ratios[@]}" | median)"
echo "median ratio 1 GiB / 100 MiB:            $(printf '%s\n' "${lin[@]}" | median)"
if [ ${#olds[@]} -gt 0 ]; then
  echo "median ratio vorpapro/earlier version:    $(printf '%s\n' "${olds[@]}" | median)"
fi
rm -f "$work"/out/*
printf 'y\n100\n%s\n' "$work/out" | /usr/bin/time -f "peak resident: %M KiB" "$bin" "$work/big.zip" 2>&1 >/dev/null | tail -1
rm -f "$work"/out/* "$work"/ref/*
