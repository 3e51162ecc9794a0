/*
 * Checks shortestFloatText against the standard library by comparing whole strings, so the sign,
 * digits and choice of notation must all agree. One test walks a fixed list of edge values, the
 * other a repeatable stream of random bit patterns, and both take the expected text from
 * standardText.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/Numbers.h"

namespace qw {
namespace {

std::string standardText(float value) {
  // to_chars adds no terminating null, so the string's end comes from result.ptr.
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// The browser build writes numbers with shortestFloatText; it must write what to_chars writes.
TEST(ShortestFloatTextTest, WritesWhatToCharsWritesForEdgeValues) {
  // 16777217 is 2^24 + 1, which float cannot hold, so that entry is really 16777216; 1e-45f
  // becomes the smallest subnormal.
  const std::vector<float> values = {0.5f,
                                     -2.5f,
                                     0.1f,
                                     1e-4f,
                                     1.5e-4f,
                                     0.001f,
                                     123.456f,
                                     1e15f,
                                     1.5e20f,
                                     1e-45f,
                                     1.17549435e-38f,
                                     3.4028234e38f,
                                     -3.4028234e38f,
                                     16777217.0f,
                                     123456792.0f,
                                     9.999999e14f,
                                     0.3333333f,
                                     2.0e-7f,
                                     -0.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity()};
  for (const float value : values)
    EXPECT_EQ(shortestFloatText(value), standardText(value)) << value;
}

TEST(ShortestFloatTextTest, WritesWhatToCharsWritesForRandomBitPatterns) {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  int compared = 0;
  while (compared < 200000) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // NaN patterns are skipped without being counted, so 200000 real comparisons still take place.
    if (std::isnan(value)) continue;
    // Stops at the first mismatch and prints the bits, which identify the float exactly.
    ASSERT_EQ(shortestFloatText(value), standardText(value)) << std::bit_cast<std::uint32_t>(value);
    ++compared;
  }
}

}  // namespace
}  // namespace qw
