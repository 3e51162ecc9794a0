#!/usr/bin/env bash
# Builds every fuzz target (fuzz/CMakeLists.txt) with libFuzzer and the sanitizers and runs each
# for a bounded time over its seed corpus. Exits non-zero as soon as a run reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"
BUILD_DIR=build/fuzz
WORK_DIR=fuzz/corpus-work
CXX="${FUZZ_CXX:-clang++}"
SANITIZERS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"

cmake -S . -B "$BUILD_DIR" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-g -O1" -DCMAKE_CXX_FLAGS="$SANITIZERS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DBUILD_TESTING=OFF -DQUILTWORKS_FUZZ=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target fuzzers

for target_source in fuzz/*_fuzzer.cpp; do
  name="$(basename "$target_source" _fuzzer.cpp)"
  binary="$BUILD_DIR/fuzz/${name}_fuzzer"
  seeds="fuzz/corpus/$name"
  work="$WORK_DIR/$name"
  mkdir -p "$seeds" "$work"
  echo "== fuzzing $name for ${SECONDS_PER_TARGET}s"
  # New inputs go to the work folder; the committed seeds stay as they are.
  "$binary" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD_DIR/${name}-" "$work" "$seeds"
done
echo "== fuzzing found nothing"
