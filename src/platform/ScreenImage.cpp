/*
 * Turns a Screen into a picture of colour indices, taking the pixels as they are in graphics mode
 * and drawing the cells glyph by glyph in text mode; the palette is flattened separately into RGB
 * bytes.
 */
#include "platform/ScreenImage.h"

namespace qw {

ScreenImage textScreenImage(const Screen& screen) {
  ScreenImage image{ScreenImage::kTextWidth, ScreenImage::kTextHeight, {}};
  // The whole image starts as background, so the loops below write only the ink.
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height),
                      ScreenImage::kTextBackground);
  const auto cells = screen.textCells();
  for (int row = 0; row < Screen::kTextRows; ++row) {
    for (int column = 0; column < Screen::kWideTextColumns; ++column) {
      const auto& glyph = cellGlyph(cells[row * Screen::kWideTextColumns + column]);
      for (int y = 0; y < ScreenImage::kTextCellHeight; ++y) {
        // Halving y shows each glyph row on two lines: y 0 and 1 take row 0, y 2 and 3 row 1.
        const std::uint8_t bits = glyph[y / 2];
        std::uint8_t* out = &image.pixels[(row * ScreenImage::kTextCellHeight + y) * image.width +
                                          column * Screen::kCellSize];
        for (int x = 0; x < Screen::kCellSize; ++x) {
          if (bits & (0x80 >> x)) out[x] = ScreenImage::kTextForeground;
        }
      }
    }
  }
  return image;
}

ScreenImage screenImage(const Screen& screen) {
  if (screen.mode() == Screen::Mode::Text) return textScreenImage(screen);
  const auto pixels = screen.pixels();
  return {Screen::kWidth, Screen::kHeight, {pixels.begin(), pixels.end()}};
}

std::array<std::uint8_t, 256 * 3> rgbPalette(const Palette& palette) {
  std::array<std::uint8_t, 256 * 3> bytes{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // Three bytes an entry, in red, green, blue order: entry 2 fills bytes 6 to 8.
    bytes[3 * i] = expandComponent(palette[i].red);
    bytes[3 * i + 1] = expandComponent(palette[i].green);
    bytes[3 * i + 2] = expandComponent(palette[i].blue);
  }
  return bytes;
}

}  // namespace qw
