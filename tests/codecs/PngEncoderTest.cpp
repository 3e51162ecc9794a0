/*
 * Draws on a Screen, encodes it with screenPng, writes the bytes to a temporary file and checks
 * what readPng gets back from it. Graphics mode must keep its pixel indices and palette, and text
 * mode must come out as glyphs in two colours. The last test bypasses the screen and calls
 * encodeIndexedPng with sizes that do and do not fit the pixel data.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "codecs/PngEncoder.h"
#include "platform/Screen.h"
#include "script/ScreenShot.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"
#include "support/WriteBytes.h"

namespace qw {
namespace {

using testing::readPng;
using testing::TempFolder;
using testing::writeBytes;

// The index serves only the failure message.
void expectColour(const png_color& colour, int red, int green, int blue, int index) {
  EXPECT_EQ(colour.red, red) << "entry " << index;
  EXPECT_EQ(colour.green, green) << "entry " << index;
  EXPECT_EQ(colour.blue, blue) << "entry " << index;
}

TEST(PngWriter, GraphicsScreenIsIndexedWithStretchedPalette) {
  TempFolder folder;
  Screen screen;
  // Opposite corners and one point off the diagonal would show swapped axes or a wrong row length.
  screen.plotPixel(0, 0, 200);
  screen.plotPixel(319, 199, 1);
  screen.plotPixel(17, 3, 255);
  screen.setPaletteEntry(1, 1, 32, 62);
  screen.setPaletteEntry(200, 63, 0, 16);
  writeBytes(folder / "shot.png", screenPng(screen));

  const auto png = readPng(folder / "shot.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, 8);
  ASSERT_EQ(png.width, 320);
  ASSERT_EQ(png.height, 200);
  ASSERT_EQ(png.palette.size(), 256u);
  // Screen colours have 6 bits and PNG colours 8; the top two bits are repeated at the bottom so
  // that 63 becomes 255. For example, 32 gives 128 + 2 = 130 and 62 gives 248 + 3 = 251.
  expectColour(png.palette[1], 4, 130, 251, 1);
  expectColour(png.palette[200], 255, 0, 65, 200);
  for (int i : {0, 15, 40, 255}) {
    const PaletteEntry& entry = screen.palette()[i];
    expectColour(png.palette[i], (entry.red << 2) | (entry.red >> 4),
                 (entry.green << 2) | (entry.green >> 4), (entry.blue << 2) | (entry.blue >> 4), i);
  }
  expectColour(png.palette[15], 255, 255, 255, 15);
  const auto pixels = screen.pixels();
  ASSERT_EQ(png.pixels.size(), pixels.size());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), png.pixels.begin()));
  EXPECT_EQ(png.pixels[0], 200);
  EXPECT_EQ(png.pixels[3 * 320 + 17], 255);
  EXPECT_EQ(png.pixels[199 * 320 + 319], 1);
}

TEST(PngWriter, TextScreenIsEightBySixteenCellsInSevenOnZero) {
  TempFolder folder;
  Screen screen;
  screen.setTextMode();
  // Text positions count from 1, so this is row 2, column 78 from zero, and the "#" lands in the
  // last of the 80 columns.
  screen.locateText(3, 79);
  screen.printText("A#", false);
  writeBytes(folder / "text.png", screenPng(screen));

  const auto png = readPng(folder / "text.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  ASSERT_EQ(png.pixels.size(), 640u * 400u);
  int lit = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int column = x / 8;
      const int row = y / 16;
      std::uint8_t code = ' ';
      if (row == 2 && column == 78) code = 'A';
      if (row == 2 && column == 79) code = '#';
      // A glyph has 8 rows and a cell 16, so each glyph row is used twice. The highest bit is the
      // leftmost pixel.
      const bool on = (cellGlyph(code)[(y % 16) / 2] & (0x80 >> (x % 8))) != 0;
      const png_byte pixel = png.pixels[y * 640 + x];
      ASSERT_EQ(pixel, on ? 7 : 0) << "pixel " << x << ", " << y;
      lit += on;
    }
  }
  // If the glyphs were blank, an empty picture would pass every check above.
  EXPECT_GT(lit, 0);
}

TEST(PngWriter, PixelsThatDoNotFillThePictureAreAnError) {
  const std::array<std::uint8_t, kPngPaletteBytes> palette{};
  const std::array<std::uint8_t, 6> pixels{};
  // 4 * 2 needs 8 pixels and 6 are given. The 0 by 0 picture does match its empty pixels, but must
  // be refused all the same.
  EXPECT_THROW(encodeIndexedPng(4, 2, pixels, palette), PngEncodeError);
  EXPECT_THROW(encodeIndexedPng(0, 0, {}, palette), PngEncodeError);
  EXPECT_NO_THROW(encodeIndexedPng(3, 2, pixels, palette));
}

}  // namespace
}  // namespace qw
