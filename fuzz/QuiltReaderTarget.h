#pragma once

// The body of the quilt reader's fuzz target, shared with the test that replays the corpus.

#include <cstdint>
#include <span>
#include <string_view>

#include "files/QuiltFile.h"

namespace qw::fuzz {

// Hands the bytes to the quilt reader: a quilt it reads must write back to a text that reads
// back to the same quilt, and a refusal must say why. False when either fails.
inline bool quiltReadsCleanly(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const QuiltReading reading = parseQuiltText(text);
  if (!reading.quilt) return !reading.problem.empty();
  const QuiltReading again = parseQuiltText(quiltFileText(*reading.quilt));
  return again.quilt && *again.quilt == *reading.quilt;
}

}  // namespace qw::fuzz
