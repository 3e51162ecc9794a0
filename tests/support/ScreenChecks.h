#pragma once

#include <set>
#include <string_view>
#include <utility>

#include "platform/Screen.h"

namespace qw::testing {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Every pixel that is not 0, the way a test on a cleared screen sees a drawing.
inline PointSet inkedPixels(const Screen& screen) {
  PointSet points;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.readPixel(x, y) != 0) points.insert({x, y});
    }
  }
  return points;
}

// True when the 8 x 8 text cell at (row, column) shows the character in the colour on black.
inline bool cellShows(const Screen& screen, int row, int column, char character, int colour) {
  const auto& glyph = cellGlyph(static_cast<std::uint8_t>(character));
  const int left = (column - 1) * Screen::kCellSize;
  const int top = (row - 1) * Screen::kCellSize;
  for (int y = 0; y < Screen::kCellSize; ++y) {
    for (int x = 0; x < Screen::kCellSize; ++x) {
      const bool ink = (glyph[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
      if (screen.readPixel(left + x, top + y) != (ink ? colour : 0)) return false;
    }
  }
  return true;
}

// True when the text cells from (row, column) on show the text in the colour.
inline bool textShows(const Screen& screen, int row, int column, std::string_view text,
                      int colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!cellShows(screen, row, column + static_cast<int>(i), text[i], colour)) return false;
  }
  return true;
}

// Counts the pixels of a colour inside a rectangle, corners included.
inline int countPixels(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += screen.readPixel(x, y) == colour;
  }
  return count;
}

}  // namespace qw::testing
