#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Screen.h"

namespace qw {

// How a 32-bit pixel holds its colour: a native ARGB word (0xAARRGGBB, SDL's ARGB8888), or the
// bytes red, green, blue and alpha in memory order (a canvas's ImageData).
enum class PixelOrder { ArgbWord, RgbaBytes };

// The 256 colours of a palette, each 6-bit component stretched to 8 bits, opaque.
std::array<std::uint32_t, 256> truecolours(const Palette& palette, PixelOrder order);

// The screen as it is shown, in 32-bit pixels row by row: 320 x 200 for graphics, 640 x 400 for
// the text screen.
struct TruecolourFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  void draw(const Screen& screen, PixelOrder order);
};

}  // namespace qw
