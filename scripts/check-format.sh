#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it; `--fix` formats them instead.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# The module-graph fixture tree is left as written: its tests name its lines.
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:tests/module_graph/tree/**')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 32 clang-format -i
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 32 clang-format --dry-run -Werror 2>"$report"; then
  grep 'error:' "$report" | cut -d: -f1 | sort -u | sed 's/^/format: not formatted: /' >&2
  echo "format: run scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "format: every file follows .clang-format"
