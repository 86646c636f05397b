#!/usr/bin/env bash
# Whole-process comparison: packing and cutting a cached 1 GiB incompressible
# file into 100 MiB pieces with vorpapro (the archive written straight into
# its pieces, each flushed to the disk) against
# `split -b 100M -d -a 3 FILE p. && sync p.*`, alternating runs; then the
# peak memory (/usr/bin/time) and the peak disk use of one run (the file
# system's used space sampled while it runs, less what it used before; other
# writers on that file system show up in it too).
#   bench/pack_cut_compare.sh BUILD_DIR [RUNS]
# The work folder ($VORPA_BENCH_DIR, default /tmp/vorpa-pack-cut-bench) is
# removed at the end.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
runs="${2:-5}"
bin="$build/bin/vorpapro"
work="${VORPA_BENCH_DIR:-/tmp/vorpa-pack-cut-bench}"
mkdir -p "$work/out" "$work/ref" "$work/cfg"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/cfg" VORPA_UI=console
size=$((1024 * 1048576))

head -c "$size" /dev/urandom >"$work/noise.bin"
cat "$work/noise.bin" >/dev/null  # cached

pack_cut() {  # the piece size in MB, then the folder
  printf '100\n%s\n' "$work/out" | "$bin" "$work/noise.bin" >/dev/null
}

# Each timed run starts with nothing of the run before still on its way to
# the disk.
ours() {
  rm -f "$work"/out/* && sync
  local start end
  start=$(date +%s.%N)
  pack_cut
  end=$(date +%s.%N)
  [ -f "$work/out/noise.bin_kel.010" ] || { echo "no set was made" >&2; exit 1; }
  echo "$end - $start" | bc
}

reference() {
  rm -f "$work"/ref/* && sync
  local start end
  start=$(date +%s.%N)
  (cd "$work/ref" && split -b 100M -d -a 3 "$work/noise.bin" p. && sync p.*)
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

echo "load before: $(uptime | sed 's/.*load average: //')"
ratios=()
for _ in $(seq "$runs"); do
  a=$(ours); b=$(reference)
  ratios+=("$(echo "$a / $b" | bc -l)")
  echo "pack and cut ${a}s, split+sync ${b}s"
done
echo "median ratio vorpapro pack-and-cut / split+sync (1 GiB, 100 MiB pieces): $(printf '%s\n' "${ratios[@]}" | median)"
echo "load after: $(uptime | sed 's/.*load average: //')"

rm -f "$work"/out/* "$work"/ref/*
printf '100\n%s\n' "$work/out" |
  /usr/bin/time -f "peak resident: %M KiB ($(nproc) cores)" "$bin" "$work/noise.bin" 2>&1 >/dev/null |
  tail -1

rm -f "$work"/out/*
sync
used() { df --output=used -B1 "$work" | tail -1; }
before=$(used)
pack_cut &
job=$!
peak=$before
while kill -0 "$job" 2>/dev/null; do
  now=$(used)
  [ "$now" -gt "$peak" ] && peak=$now
  sleep 0.05
done
wait "$job"
pieces=$(cat "$work"/out/* | wc -c)
echo "peak disk: $(((peak - before) / 1048576)) MiB above the start; the set: $((pieces / 1048576)) MiB"
