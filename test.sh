#!/usr/bin/env bash
# Builds everything and runs the format check and the whole test suite, in the
# development build and under AddressSanitizer + UndefinedBehaviorSanitizer.
# A failure in one build does not hide the other's results; the status is
# non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh test

./scripts/format.sh --check

jobs="$(nproc)"
# Compiler caching keyed on paths relative to this checkout, so a fresh clone
# reuses what an earlier build of the same sources compiled.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
failed=()
for preset in dev asan-ubsan; do
  echo "== $preset =="
  if ! { cmake --preset "$preset" >/dev/null &&
    cmake --build --preset "$preset" -j "$jobs" &&
    ctest --preset "$preset" -j "$jobs" --timeout 300; }; then
    failed+=("$preset")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]} =="
  exit 1
fi
