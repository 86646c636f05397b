#!/usr/bin/env bash
# The zip64 proof that takes too long for the test suite: a 4.5 GiB sparse
# file packed by the zip component (its members and offsets past 4 GiB) and
# by Info-ZIP, each listed by the component and extracted back byte-exact;
# our archive must also pass `unzip -t`.
#   bench/zip_large_file.sh BUILD_DIR [WORK_DIR]
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
work="${2:-${VORPA_BENCH_DIR:-/tmp}/vorpa-zip-large}"
tool="$build/bench/zip_bench_tool"
export VORPA_SYSDIR="$build/lib/vorpapro"
mkdir -p "$work" && cd "$work"
rm -rf ours.zip theirs.zip out-ours out-theirs
truncate -s 4608M huge.bin
printf 'tail of a file past 4 GiB' | dd of=huge.bin bs=1 seek=$((4608 * 1048576 - 25)) conv=notrunc status=none
sum="$(cksum < huge.bin)"

"$tool" pack ours.zip 6 huge.bin
unzip -tq ours.zip
zip -q -1 theirs.zip huge.bin
for archive in ours theirs; do
  mkdir "out-$archive"
  [ "$("$tool" list "$archive.zip")" = 1 ] || { echo "$archive.zip: wrong listing"; exit 1; }
  "$tool" unpack "$archive.zip" "out-$archive"
  [ "$(cksum < "out-$archive/huge.bin")" = "$sum" ] || { echo "$archive.zip: wrong bytes"; exit 1; }
  echo "$archive.zip: $(stat -c %s "$archive.zip") bytes, extracts byte-exact"
  rm -rf "out-$archive"
done
rm -f ours.zip theirs.zip huge.bin
