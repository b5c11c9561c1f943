#!/usr/bin/env bash
# Builds the realtime decoder fuzz target with clang and libFuzzer and runs it for a bounded time.
#   run_fuzz.sh SOURCE_ROOT WORK_DIR [SECONDS]
# Exits 77 (reported as skipped) when clang++ or the libFuzzer runtime is not installed.
set -euo pipefail

root=${1:?source root}
work=${2:?work dir}
seconds=${3:-20}
name=run_fuzz
# shellcheck source=find_fuzz_clang.sh
source "$root/tests/fuzz/find_fuzz_clang.sh"

binary="$work/realtime_decoder_fuzz"
"$clang" -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DMSGPACK_DEFAULT_API_VERSION=3 -I"$root" \
  "$root/tests/fuzz/realtime_decoder_fuzz.cpp" \
  "$root/realtime/protocol/Value.cpp" "$root/realtime/protocol/WireReader.cpp" \
  "$root/realtime/protocol/WireWriter.cpp" "$root/realtime/protocol/FieldReader.cpp" \
  "$root/realtime/protocol/PacketReader.cpp" "$root/realtime/protocol/MessageCodec.cpp" \
  $(pkg-config --cflags --libs fmt 2>/dev/null || echo -lfmt) -o "$binary"

# Seeds: a hello, an event with every extension type, and a state pass.
printf '\x94\x01\x01\xa31.0\xa3raw' >"$work/corpus/hello"
printf '\x95\x09\xd4\x03\x01\x93\xc7\x0c\x01AAAABBBBCCCC\xd8\x02AAAABBBBCCCCDDDD\xca\x3f\x80\x00\x00\xd4\x03\x00\x00' \
  >"$work/corpus/event"
printf '\x93\x0d\x05\x92\xd2\x00\x00\x10\x68\xc3' >"$work/corpus/state"

# -malloc_limit_mb turns any single large allocation into a failure: decoding must stay bounded.
"$binary" "$work/corpus" -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=1024 \
  -timeout=5 -print_final_stats=1
