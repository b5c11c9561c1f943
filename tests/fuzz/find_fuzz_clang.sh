# Sourced by the fuzz run scripts: sets $clang to a clang++ whose libFuzzer runtime links, or exits 77
# (reported as skipped) when there is none. Expects $work and $name to be set.
clang=""
for c in clang++ clang++-19 clang++-18 clang++-17 clang++-16 clang++-15 clang++-14; do
  if command -v "$c" >/dev/null 2>&1; then clang=$c; break; fi
done
if [ -z "$clang" ]; then
  echo "$name: clang++ not found, skipping"
  exit 77
fi

mkdir -p "$work/corpus"
probe="$work/probe.cpp"
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe"
if ! "$clang" -fsanitize=fuzzer "$probe" -o "$work/probe" >/dev/null 2>&1; then
  echo "$name: $clang has no libFuzzer runtime (libclang-rt-dev), skipping"
  exit 77
fi
