#!/usr/bin/env bash
# clang-format over every tracked and new C/C++ file: --check reports, otherwise rewrites.
# A check that cannot list the files or run clang-format fails: it never passes
# having looked at nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in git clang-format; do
  if ! command -v "$tool" >/dev/null; then
    echo "format: $tool is not installed (scripts/install-deps.sh test installs it)" >&2
    exit 1
  fi
done
listed="$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c')"
mapfile -t files < <(while read -r f; do [ -f "$f" ] && echo "$f"; done <<<"$listed")
if [ ${#files[@]} -eq 0 ]; then
  echo "format: no C/C++ file found in $PWD" >&2
  exit 1
fi
if [ "${1:-}" = "--check" ]; then
  clang-format --dry-run --Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
