#!/usr/bin/env bash
# Builds what is missing and starts the program: ./run.sh [PATH...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
./scripts/install-deps.sh
[ -f build/CMakeCache.txt ] || cmake --preset dev >/dev/null
cmake --build build --target vorpapro vorpa_components >/dev/null
cd "$OLDPWD" 2>/dev/null || true
exec "$here/build/bin/vorpapro" "$@"
