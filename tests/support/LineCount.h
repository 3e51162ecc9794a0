#pragma once

#include <algorithm>
#include <string>

namespace qw::testing {

// The number of lines a program's output holds, each ended by a line feed.
inline int lines(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace qw::testing
