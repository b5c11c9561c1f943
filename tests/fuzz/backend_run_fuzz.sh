#!/usr/bin/env bash
# Builds the backend request fuzz target with clang and libFuzzer and runs it for a bounded time.
#   backend_run_fuzz.sh SOURCE_ROOT WORK_DIR [SECONDS]
# Exits 77 (reported as skipped) when clang++ or the libFuzzer runtime is not installed.
set -euo pipefail

root=${1:?source root}
work=${2:?work dir}
seconds=${3:-20}
name=backend_run_fuzz
# shellcheck source=find_fuzz_clang.sh
source "$root/tests/fuzz/find_fuzz_clang.sh"

binary="$work/backend_request_fuzz"
"$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$root/tests/fuzz/backend_request_fuzz.cpp" "$root/backend/api/Messages.cpp" "$root/backend/api/FieldReader.cpp" \
  "$root/backend/api/JsonBody.cpp" \
  "$root/backend/api/ApiError.cpp" "$root/backend/server/DisplayNameRules.cpp" \
  $(pkg-config --cflags --libs fmt 2>/dev/null || echo -lfmt) -o "$binary"

# Seeds: one body of each kind, selected by the first byte.
printf '\x00{"custom_id":"g","create_account":true}' >"$work/corpus/login"
printf '\x01{"display_name":"  N\xc3\xa9o  "}' >"$work/corpus/name"
printf '\x02{"data":{"base_player_gamestate":"{\\"Xp\\":1}"}}' >"$work/corpus/data"
printf '\x03{"catalog_version":"1","item_id":"a","currency":"C0","price":5}' >"$work/corpus/purchase"
printf '\x05{"version":"1","items":[{"item_id":"a","display_name":"A","prices":[{"currency":"C0","amount":1}],"bundle":[{"currency":"C1","amount":2}],"custom_data":null,"consumable":true}]}' >"$work/corpus/catalog"
printf '\x06[{"code":"C0","initial":100}]' >"$work/corpus/currencies"

"$binary" "$work/corpus" -max_total_time="$seconds" -max_len=8192 -malloc_limit_mb=256 -rss_limit_mb=1024 \
  -timeout=5 -print_final_stats=1
