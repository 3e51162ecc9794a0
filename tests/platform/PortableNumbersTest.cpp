/*
 * Compares shortestFloatText and readDecimalFloatWithStrtof with std::to_chars and
 * std::from_chars, which supply the expected results, so no expected text or value is written out
 * by hand. Writing is compared as strings over edge values, powers of two and random bit patterns.
 * Reading is compared as a range flag and a value, the value bit by bit. The random tests use
 * fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Numbers.h"

namespace qw {
namespace {

// Given no format or precision, to_chars writes the shortest text that reads back as the same
// float. It adds no terminating zero, so the string must end at result.ptr; 64 characters are more
// than that text can take.
std::string standardText(float value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return std::string(digits, result.ptr);
}

// The browser build's library lacks floating-point to_chars and from_chars; the replacements it
// uses must write and read exactly what those do here.
TEST(ShortestFloatTextTest, WritesWhatToCharsWritesForEdgeValues) {
  // The list holds the smallest subnormal (1e-45), the smallest normal and the largest finite
  // float. The small decimals sit where plain and exponent forms change over: 1e-04 is shorter
  // than 0.0001, but 1.5e-04 and 0.00015 tie at seven characters and the plain form wins.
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

// A power of two has the float below it nearer than the one above, so its shortest text may be
// a decimal that is not the value rounded to that many digits (2^87 is 1.5474251e+26).
TEST(ShortestFloatTextTest, WritesWhatToCharsWritesForEveryPowerOfTwo) {
  // 2^-149 is the smallest subnormal and 2^127 the largest power of two a float holds; ldexp gives
  // each exactly.
  for (int exponent = -149; exponent <= 127; ++exponent) {
    for (const float sign : {1.0f, -1.0f}) {
      const float value = sign * std::ldexp(1.0f, exponent);
      EXPECT_EQ(shortestFloatText(value), standardText(value)) << "2^" << exponent;
    }
  }
}

TEST(ShortestFloatTextTest, WritesWhatToCharsWritesForRandomBitPatterns) {
  std::mt19937 random(12345);
  int compared = 0;
  while (compared < 200000) {
    const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    // NaNs are skipped without being counted, so 200000 numbers are still compared.
    if (std::isnan(value)) continue;
    // The bits are printed because the default stream output shows only six digits, too few to
    // identify a float.
    ASSERT_EQ(shortestFloatText(value), standardText(value)) << std::bit_cast<std::uint32_t>(value);
    ++compared;
  }
}

struct Reading {
  bool inRange;
  float value;
  bool operator==(const Reading&) const = default;
};

// Only the range error clears inRange. Text that is no number would also come back as in range
// with -1, so callers must pass text that from_chars accepts.
Reading standardReading(const std::string& text) {
  float value = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return {result.ec != std::errc::result_out_of_range, value};
}

Reading strtofReading(const std::string& text) {
  // Starts at the same -1 as standardReading, so a value left untouched on failure compares equal.
  float value = -1;
  const bool inRange = readDecimalFloatWithStrtof(text, value);
  return {inRange, value};
}

TEST(ReadDecimalFloatTest, StrtofReadsWhatFromCharsReadsForEdgeValues) {
  // Several texts straddle rounding limits: 7e-46 is just under half the smallest subnormal and
  // 7.1e-46 just over it, while the 39-digit integer lies exactly halfway between the largest
  // float and 2^128.
  const std::vector<std::string> texts = {"0",
                                          "-0",
                                          "0.000",
                                          "1e-40",
                                          "1e-50",
                                          "1e39",
                                          "-1e39",
                                          "1.4e-45",
                                          "7e-46",
                                          "7.1e-46",
                                          "3.4028235e38",
                                          "3.4028236e38",
                                          "340282356779733661637539395458142568448",
                                          "1.17549435e-38",
                                          "0.1",
                                          "16777217",
                                          "2.5",
                                          "123456789012345678901234567890",
                                          ".5",
                                          "5.",
                                          "1e0"};
  for (const std::string& text : texts) {
    const Reading expected = standardReading(text);
    const Reading got = strtofReading(text);
    EXPECT_EQ(got.inRange, expected.inRange) << text;
    // Comparing bits tells -0 from 0, which == would treat as equal.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(expected.value))
        << text;
  }
}

TEST(ReadDecimalFloatTest, StrtofReadsWhatFromCharsReadsForRandomNumbers) {
  std::mt19937 random(54321);
  auto digits = [&random](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string text = random() % 2 ? "-" : "";
    text += digits(1 + static_cast<int>(random() % 12));
    // The count may be 0, which gives texts that end in a bare point, such as "5.".
    if (random() % 2) text += "." + digits(static_cast<int>(random() % 10));
    // Exponents run from -60 to 60, far enough to pass both ends of the float range.
    if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 121) - 60);
    const Reading expected = standardReading(text);
    const Reading got = strtofReading(text);
    ASSERT_EQ(got.inRange, expected.inRange) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(expected.value))
        << text;
  }
}

}  // namespace
}  // namespace qw
