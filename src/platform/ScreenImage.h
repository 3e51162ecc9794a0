#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Screen.h"

namespace qw {

// The screen as a picture of colour indices, as a front end shows it: the graphics screen at
// 320 x 200, or the text screen at 640 x 400 (80 x 25 cells of 8 x 16).
struct ScreenImage {
  static constexpr int kTextCellHeight = 16;
  static constexpr int kTextWidth = Screen::kWideTextColumns * Screen::kCellSize;
  static constexpr int kTextHeight = Screen::kTextRows * kTextCellHeight;
  static constexpr std::uint8_t kTextForeground = 7;
  static constexpr std::uint8_t kTextBackground = 0;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
};

ScreenImage screenImage(const Screen& screen);

// The text screen's cells drawn with the 8 x 8 cell glyphs, each row doubled.
ScreenImage textScreenImage(const Screen& screen);

// A 6-bit palette component stretched to 8 bits so that 63 becomes 255.
inline std::uint8_t expandComponent(std::uint8_t sixBits) {
  const auto v = static_cast<std::uint8_t>(sixBits & 63);
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The palette with every component stretched to 8 bits: red, green and blue bytes a colour, as
// pictures and front ends show it.
std::array<std::uint8_t, 256 * 3> rgbPalette(const Palette& palette);

}  // namespace qw
