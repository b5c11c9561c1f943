#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite: first the normal build, then the
# address + undefined-behaviour sanitizer build (skip it with --quick).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1

jobs=$(nproc)
"$root/scripts/setup.sh"
"$root/scripts/check-format.sh"
echo "test: running the suite (build)"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs" --timeout 600

if ((quick)); then exit 0; fi
"$root/scripts/setup.sh" --sanitize
echo "test: running the suite (address + undefined sanitizer build)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 900
