#!/usr/bin/env bash
# Builds every fuzz/*_fuzzer.cpp with libFuzzer and the sanitizers and runs each for a bounded
# time over its seed corpus. Exits non-zero as soon as a run reports a finding.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_PER_TARGET="${FUZZ_SECONDS:-30}"
BUILD_DIR=build/fuzz
WORK_DIR=fuzz/corpus-work
CXX="${FUZZ_CXX:-clang++}"
FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Isrc -DQUILTWORKS_CONTACT='"fuzz"' -DQUILTWORKS_VERSION='"fuzz"')

# The file services with what they are built on, for the fuzzers that read through them.
FILE_SERVICES="src/platform/Files.cpp src/platform/FieldReader.cpp src/platform/FileErrors.cpp
  src/platform/FileNames.cpp src/platform/ReplacementFile.cpp src/platform/Failure.cpp
  src/platform/Numbers.cpp"

# The sources each fuzzer is linked with, beside its own file.
sources_for() {
  case "$1" in
    tile_reader)
      echo src/files/TileFile.cpp src/editor/EditorState.cpp $FILE_SERVICES
      ;;
    gif_reader)
      echo src/files/GifReader.cpp src/files/GifInput.cpp src/files/GifLzw.cpp
      ;;
    picture_decoders)
      echo src/files/PngPictureDecoder.cpp src/files/GifPictureDecoder.cpp \
        src/files/BmpPictureDecoder.cpp src/files/GifInput.cpp -lpng
      ;;
    *)
      echo "fuzz/run.sh: no source list for fuzzer '$1'" >&2
      return 1
      ;;
  esac
}

mkdir -p "$BUILD_DIR"
for target_source in fuzz/*_fuzzer.cpp; do
  name="$(basename "$target_source" _fuzzer.cpp)"
  binary="$BUILD_DIR/${name}_fuzzer"
  sources="$(sources_for "$name")"
  # shellcheck disable=SC2086
  "$CXX" "${FLAGS[@]}" "$target_source" $sources -o "$binary"

  seeds="fuzz/corpus/$name"
  work="$WORK_DIR/$name"
  mkdir -p "$seeds" "$work"
  echo "== fuzzing $name for ${SECONDS_PER_TARGET}s"
  # New inputs go to the work folder; the committed seeds stay as they are.
  "$binary" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$BUILD_DIR/${name}-" "$work" "$seeds"
done
echo "== fuzzing found nothing"
