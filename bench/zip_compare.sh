#!/usr/bin/env bash
# Whole-process timing of the zip component (through bench/zip_bench_tool)
# against Info-ZIP: packing 1,000 small files, packing a 100 MiB compressible
# file at level 9 (and the archive sizes), extracting that file; then the
# program packing and cutting a 1 GiB incompressible file against cutting it
# alone, peak memory while packing, and listing a 1 GiB file that is no
# archive. Prints the median wall time of each side over RUNS alternating runs
# and the ratio ours / theirs.
#   bench/zip_compare.sh BUILD_DIR [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
runs="${2:-5}"
tool="$build/bench/zip_bench_tool"
export VORPA_SYSDIR="$build/lib/vorpapro"
work="${VORPA_BENCH_DIR:-/tmp}/vorpa-zip-bench"
mkdir -p "$work"
cd "$work"

python3 - <<'PY'
import os, random
words = [b'alpha', b'beta', b'gamma', b'delta', b'split', b'piece', b'zip', b'vorpa']
if not os.path.isdir('small'):
    os.mkdir('small')
    r = random.Random(1)
    for i in range(1000):
        n = r.randint(200, 4000)
        open('small/f%04d.txt' % i, 'wb').write(b' '.join(r.choice(words) for _ in range(n // 6)))
size = 100 * 1024 * 1024
if not os.path.exists('big.bin') or os.path.getsize('big.bin') != size:
    r = random.Random(2)
    chunk = b''.join(r.choice(words) + b' ' for _ in range(200000))
    with open('big.bin', 'wb') as f:
        while f.tell() < size:
            f.write(chunk[:min(len(chunk), size - f.tell())])
PY
rm -f ours-big.zip && "$tool" pack ours-big.zip 9 big.bin
rm -f zip-big.zip && zip -9 -q zip-big.zip big.bin

compare() {
  python3 "$here/alternate_runs.py" "$1" "$runs" "$2" "$3" info-zip
}

compare "pack 1,000 small files, level 9" \
  "rm -f o.zip && '$tool' pack o.zip 9 'small/*'" "rm -f z.zip && zip -9 -q -r z.zip small"
compare "pack 100 MiB, level 9" \
  "rm -f o.zip && '$tool' pack o.zip 9 big.bin" "rm -f z.zip && zip -9 -q z.zip big.bin"
compare "extract 100 MiB" \
  "rm -rf xo && mkdir xo && '$tool' unpack ours-big.zip xo" \
  "rm -rf xz && mkdir xz && unzip -q zip-big.zip -d xz"
python3 -c "import os; print('archive size ours / zip -9: %.4f' % (os.path.getsize('ours-big.zip') / os.path.getsize('zip-big.zip')))"

# The program from the command line: pack and cut into 100 MiB pieces (a file
# of any other ending) against cut only (a .zip is cut as it is).
[ "$(stat -c %s noise.bin 2>/dev/null || echo 0)" = 1073741824 ] ||
  head -c 1073741824 /dev/urandom > noise.bin
[ -e noise.zip ] || ln noise.bin noise.zip
mkdir -p pieces cfg
export XDG_CONFIG_HOME="$work/cfg" VORPA_UI=console
compare "pack and cut 1 GiB incompressible" \
  "rm -f pieces/* && printf '100\\n%s\\n' '$work/pieces' | '$build/bin/vorpapro' noise.bin >/dev/null" \
  "rm -f pieces/* && printf 'y\\n100\\n%s\\n' '$work/pieces' | '$build/bin/vorpapro' noise.zip >/dev/null"
rm -f pieces/*

for file in noise.bin big.bin; do
  /usr/bin/time -f "peak resident packing $file: %M KiB ($(nproc) cores)" \
    "$tool" pack o.zip 9 "$file" 2>&1 | tail -1
  rm -f o.zip
done
start=$(date +%s.%N)
"$tool" list noise.bin >/dev/null
echo "list a 1 GiB file that is no archive: $(echo "$(date +%s.%N) - $start" | bc) s"
