#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qw::testing {

// Where two pictures of rows `width` wide first differ, so a failure names a pixel instead of
// dumping 64000.
inline std::string firstDifference(const std::vector<std::uint8_t>& actual,
                                   const std::vector<std::uint8_t>& expected, int width) {
  const auto rowWidth = static_cast<std::size_t>(width);
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    if (actual[i] != expected[i]) {
      return "(" + std::to_string(i % rowWidth) + ", " + std::to_string(i / rowWidth) + ") is " +
             std::to_string(actual[i]) + ", expected " + std::to_string(expected[i]);
    }
  }
  return actual.size() == expected.size() ? "none" : "sizes differ";
}

}  // namespace qw::testing
