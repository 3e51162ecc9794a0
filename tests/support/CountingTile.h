#pragma once

#include <string>

namespace qw::testing {

// A tile file's text whose cell (x, y) is `first` + x + 2 y, CR LF line ends: each tile of a test
// told apart by its first number, each cell by its place.
inline std::string tileText(int first) {
  std::string text;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) text += (x ? "," : "") + std::to_string(first + x + 2 * y);
    text += "\r\n";
  }
  return text;
}

}  // namespace qw::testing
