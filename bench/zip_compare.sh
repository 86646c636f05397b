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
  local what="$1" ours="$2" theirs="$3"
  python3 - "$what" "$runs" "$ours" "$theirs" <<'PY'
import statistics, subprocess, sys, time
what, runs, ours, theirs = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
def once(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True)
    return time.perf_counter() - start
once(ours); once(theirs)  # warm-up
a, b = [], []
for _ in range(runs):
    a.append(once(ours)); b.append(once(theirs))
ma, mb = statistics.median(a), statistics.median(b)
print(f"{what:34} ours {ma:7.3f} s   info-zip {mb:7.3f} s   ratio {ma / mb:5.2f}")
PY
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
