#!/usr/bin/env bash
# A source of more than 2 GiB splits exactly: a sparse file with marks on both
# sides of the 2 GiB line is cut into 1024 MiB pieces, and the pieces and the
# side file are checked against an independent computation.
#   bench/split_large_file.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
build="$(cd "${1:-build-release}" && pwd)"
work="${2:-/tmp/vorpa-large-bench}"
rm -rf "$work" && mkdir -p "$work/out" "$work/cfg"
export XDG_CONFIG_HOME="$work/cfg" VORPA_UI=console
python3 - "$work/big.zip" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    for offset in (0, 2**31 - 3, 2**31 + 5, 2**31 + 2**20 * 3):
        f.seek(offset)
        f.write(b"vorpa mark %d" % offset)
PY
printf 'y\n1024\n%s\n' "$work/out" | "$build/bin/vorpapro" "$work/big.zip" >/dev/null
python3 - "$work" <<'PY'
import os, struct, sys, zlib
work = sys.argv[1]
piece = 1024 * 2**20
pieces, checksums = 0, []
with open(work + "/big.zip", "rb") as src:
    while True:
        data = src.read(piece)
        if not data:
            break
        with open("%s/out/big.zip.%03d" % (work, pieces), "rb") as p:
            assert p.read() == data, "piece %d differs" % pieces
        value = 1 if not data else 0 if len(data) == 1 else zlib.adler32(data, 0)
        checksums.append(struct.unpack("<i", struct.pack("<I", value))[0])
        pieces += 1
side = open(work + "/out/big.zip.crc", "rb").read()
assert side == struct.pack("<%di" % (pieces + 1), pieces - 1, *checksums), "side file differs"
print("ok: %d pieces of a %d-byte source" % (pieces, os.path.getsize(work + "/big.zip")))
PY
rm -rf "$work"
