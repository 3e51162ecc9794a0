/*
 * Turns the screen's palette indices into 32-bit pixels through a table of 256 ready colours, made
 * anew for each draw because the palette may have changed.
 */
#include "frontends/TruecolourFrame.h"

#include <algorithm>
#include <cstring>

#include "platform/ScreenImage.h"

namespace qw {

std::array<std::uint32_t, 256> truecolours(const Palette& palette, PixelOrder order) {
  const auto rgb = rgbPalette(palette);
  std::array<std::uint32_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint8_t red = rgb[i * 3];
    const std::uint8_t green = rgb[i * 3 + 1];
    const std::uint8_t blue = rgb[i * 3 + 2];
    if (order == PixelOrder::ArgbWord) {
      // Red 255, green 128 and blue 0 give 0xFFFF8000.
      colours[i] = 0xFF000000u | (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    } else {
      // Copied as bytes, so red comes first in memory whatever the machine's byte order.
      const std::array<std::uint8_t, 4> bytes = {red, green, blue, 0xFF};
      std::memcpy(&colours[i], bytes.data(), bytes.size());
    }
  }
  return colours;
}

void TruecolourFrame::draw(const Screen& screen, PixelOrder order) {
  const ScreenImage image = screenImage(screen);
  const auto colours = truecolours(screen.palette(), order);
  width = image.width;
  height = image.height;
  pixels.resize(image.pixels.size());
  // An 8-bit index cannot reach past the 256 entries.
  std::transform(image.pixels.begin(), image.pixels.end(), pixels.begin(),
                 [&colours](std::uint8_t index) { return colours[index]; });
}

}  // namespace qw
