#!/usr/bin/env bash
# Builds what is missing (an optimised build of the program and its components
# in build-run/, no tests) and starts the program: ./run.sh [PATH...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"
./scripts/install-deps.sh run
[ -f build-run/CMakeCache.txt ] || cmake --preset run >/dev/null
cmake --build --preset run >/dev/null
cd "$OLDPWD" 2>/dev/null || true
exec "$here/build-run/bin/vorpapro" "$@"
