#!/usr/bin/env bash
# Whole-process comparison on a file system that shares extents: a loop-mounted
# XFS image made here. Splits a 4 GiB file into 1000 MiB pieces with vorpapro
# against `split -b 1000M … && sync`, and joins the set against
# `cat … && sync`, alternating runs, all on the same file system. Peak memory
# from /usr/bin/time. Needs root (mount) and mkfs.xfs (Debian: xfsprogs);
# skipped with a message where either is missing.
#   bench/reflink_compare.sh [BUILD_DIR] [WORK_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build-release}" && pwd)"
work="${2:-/tmp/vorpa-reflink-bench}"
runs="${3:-3}"
bin="$build/bin/vorpapro"

skip() {
  echo "reflink_compare: skipped: $*"
  exit 0
}
command -v mkfs.xfs >/dev/null || skip "mkfs.xfs not found (install the Debian package xfsprogs)"
[ "$(id -u)" = 0 ] || skip "mounting the XFS image needs root"

mnt="$work/mnt"
mkdir -p "$mnt" "$work/cfg"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 24G "$work/xfs.img"
mkfs.xfs -q -f -m reflink=1 "$work/xfs.img"
mount -o loop "$work/xfs.img" "$mnt" 2>/dev/null || skip "cannot loop-mount an image here"
mkdir -p "$mnt/out" "$mnt/ref" "$mnt/joined"
export XDG_CONFIG_HOME="$work/cfg" VORPA_UI=console

# Any bytes do for a copy; random ones keep the file systems from being clever.
head -c $((4096 * 1048576)) /dev/urandom >"$mnt/big.zip"
sync -f "$mnt/big.zip"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}
split_ours() { rm -f "$mnt"/out/*; printf 'y\n1000\n%s\n' "$mnt/out" | "$bin" "$mnt/big.zip"; }
split_reference() { rm -f "$mnt"/ref/*; (cd "$mnt/ref" && split -b 1000M -d -a 3 "$mnt/big.zip" p. && sync p.*); }
join_ours() { rm -f "$mnt/joined/big.zip"; printf '%s\n' "$mnt/joined" | "$bin" "$mnt/out/big.zip.000"; }
join_reference() { rm -f "$mnt/ref/whole"; cat "$mnt"/ref/p.* >"$mnt/ref/whole" && sync "$mnt/ref/whole"; }
# What any join that checks its pieces must do beyond that copy: read every
# piece once, from the disk, as our join found them after our split.
uncache() { python3 -c 'import os, sys
for p in sys.argv[1:]:
    fd = os.open(p, os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED); os.close(fd)' "$@"; }
read_pieces() { cat "$mnt"/out/big.zip.0* >/dev/null; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

splits=() ; joins=() ; floors=()
for _ in $(seq "$runs"); do
  a=$(seconds split_ours); b=$(seconds split_reference)
  c=$(seconds join_ours); d=$(seconds join_reference)
  uncache "$mnt"/out/big.zip.0*
  e=$(seconds read_pieces)
  splits+=("$(echo "$a / $b" | bc -l)")
  joins+=("$(echo "$c / $d" | bc -l)")
  floors+=("$(echo "$c / ($d + $e)" | bc -l)")
  echo "split: vorpapro ${a}s, split+sync ${b}s   join: vorpapro ${c}s, cat+sync ${d}s, reading the pieces ${e}s"
done
cmp "$mnt/big.zip" "$mnt/joined/big.zip"
echo "median ratio vorpapro/split+sync (4 GiB, XFS): $(printf '%s\n' "${splits[@]}" | median)"
echo "median ratio vorpapro/cat+sync (4 GiB, XFS):   $(printf '%s\n' "${joins[@]}" | median)"
echo "median ratio vorpapro/(reading the pieces + cat+sync): $(printf '%s\n' "${floors[@]}" | median)"
rm -f "$mnt"/out/* "$mnt/joined/big.zip"
printf 'y\n1000\n%s\n' "$mnt/out" | /usr/bin/time -f "peak resident, split: %M KiB" "$bin" "$mnt/big.zip" 2>&1 >/dev/null | tail -1
printf '%s\n' "$mnt/joined" | /usr/bin/time -f "peak resident, join: %M KiB" "$bin" "$mnt/out/big.zip.000" 2>&1 >/dev/null | tail -1
echo "load average (1, 5, 15 min): $(cut -d' ' -f1-3 /proc/loadavg)"
