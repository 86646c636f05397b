#!/usr/bin/env bash
# Builds everything and runs the format check and the whole test suite, in the
# development build and under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

./scripts/format.sh --check

jobs="$(nproc)"
for preset in dev asan-ubsan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
done
