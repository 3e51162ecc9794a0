#include "screens/CreditsScreen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

// The background when the folder holds no tile: greys from dark at the lower left to light at
// the upper right, row by row from the top.
constexpr std::array<std::array<std::uint8_t, 15>, 15> kRampTile{{
    {22, 22, 23, 23, 23, 24, 24, 24, 24, 25, 25, 26, 26, 28, 28},
    {22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25, 26, 26, 28},
    {21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25, 26, 26},
    {21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25, 26},
    {21, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25, 25},
    {20, 21, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 25, 25},
    {20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24, 24},
    {19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24, 24},
    {19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23, 24, 24},
    {19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23, 24},
    {18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23, 23},
    {18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23, 23},
    {17, 18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22, 23},
    {17, 17, 18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22, 22},
    {16, 17, 17, 18, 18, 19, 19, 19, 20, 20, 21, 21, 21, 22, 22},
}};

constexpr int kTileSize = 15;

void drawRampTile(Screen& screen) {
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x) screen.plotPixel(x, y, kRampTile[y][x]);
}

// One of the listed tiles, each equally likely; its numbers outside 0..255 are drawn with their
// low 8 bits.
void drawRandomListedTile(Editor& editor, const std::vector<std::string>& names) {
  Platform& platform = editor.platform;
  platform.seedRandom();
  const auto count = static_cast<double>(names.size());
  const auto pick = static_cast<std::size_t>(platform.randomUnit() * count);
  TileGrid tile;
  readTileFile(platform.files, names[std::min(pick, names.size() - 1)], tile);
  for (int y = 0; y < kTileSize; ++y)
    for (int x = 0; x < kTileSize; ++x) platform.screen.plotPixel(x, y, toInt(tile(x, y)));
}

// 13 rows of 21 copies of the top-left tile; the last 5 columns and rows stay black.
void tileScreen(Screen& screen) {
  const PixelBlock block = screen.captureBlock(0, 0, 14, 14);
  for (int y = 0; y <= 180; y += kTileSize)
    for (int x = 0; x <= 300; x += kTileSize) screen.putBlock(x, y, block);
}

// A white outline grows from a line in the middle to the frame (15, 15)-(299, 179), each step
// blacking out the outline before it, so a black panel opens over the tiles.
void openPanel(Editor& editor) {
  Screen& screen = editor.screen();
  for (int i = 82; i >= 0; --i) {
    screen.drawBox(i + 16, i + 16, 298 - i, 178 - i, 0);
    screen.drawBox(i + 15, i + 15, 299 - i, 179 - i, 15);
    editor.platform.waitRetrace();  // 83 frames: a little over a second
  }
}

void drawCreditTexts(Screen& screen) {
  drawText(screen, "Quiltworks", 110, 20, 12, 7);
  drawText(screen, "By       productions", 80, 35, 15, 7);
  drawText(screen, "Ardle", 100, 35, 4, 7);
  drawText(screen, "   If you have any problem with this", 1, 60, 15, 7);
  drawText(screen, "   program or want to report any errors", 1, 70, 15, 7);
  drawText(screen, "   please write to:", 1, 80, 15, 7);
  drawText(screen, std::string(20, ' ') + QUILTWORKS_CONTACT, 1, 85, 11, 7);
  drawText(screen, " This program created by T.W.R. of Ardle", 8, 155, 15, 7);
}

}  // namespace

void showCredits(Editor& editor) {
  Screen& screen = editor.screen();
  screen.clearScreen();
  screen.setGraphicsMode();
  const std::vector<std::string> names = editor.files().listFiles("*.tsv");
  if (names.empty()) {
    drawRampTile(screen);
  } else {
    drawRandomListedTile(editor, names);
  }
  tileScreen(screen);
  openPanel(editor);
  drawCreditTexts(screen);
  editor.platform.readKeyCharOrClick();
  throw ProgramExit(RunEnd::Finished);
}

}  // namespace qw
