// Every character of the stroke font on one screen, at the three advances the screens use
// (7 for most texts, 8 on the splash, 5 in the test view's number panel), against a golden
// file: a wrong stroke in any glyph changes the sheet.
#include <gtest/gtest.h>

#include <string>

#include "platform/Screen.h"
#include "platform/VectorFont.h"
#include "script/ScreenShot.h"
#include "support/GoldenScreen.h"
#include "support/TempFolder.h"
#include "support/WriteBytes.h"

namespace qw {
namespace {

constexpr int kCharactersPerRow = 16;
constexpr int kRowPitch = 10;  // "~" reaches one row above its cell, "$" one below

// The printable characters from 32 on, in rows of 16 (lower case included: it is drawn as
// upper case).
std::string sheetRow(int row) {
  std::string text;
  for (int i = 0; i < kCharactersPerRow; ++i) {
    const int code = 32 + row * kCharactersPerRow + i;
    if (code < 127) text += static_cast<char>(code);
  }
  return text;
}

void drawBlock(Screen& screen, int originX, int topY, int colour, int advance) {
  for (int row = 0; row < 6; ++row) {
    drawText(screen, sheetRow(row), originX, topY + row * kRowPitch, colour, advance);
  }
}

TEST(GoldenGlyphSheet, EveryCharacterAtEveryAdvance) {
  Screen screen;
  drawBlock(screen, 0, 4, 15, 7);
  drawBlock(screen, 160, 4, 14, 8);
  drawBlock(screen, 0, 74, 11, 5);
  // Characters without a glyph of their own, and colour markup in the middle of a line.
  drawText(screen, "{}\x80\xFF|\x7F", 0, 144, 10, 7);
  drawText(screen,
           "A\xDB"
           "004B\xDB"
           "002C\xDB"
           "001\xDB"
           "015D",
           160, 144, 15, 7);
  testing::TempFolder folder;
  testing::writeBytes(folder / "sheet.png", screenPng(screen));
  EXPECT_TRUE(testing::matchesGolden("glyph-sheet", folder / "sheet.png"));
}

}  // namespace
}  // namespace qw
