/*
 * Shows the tile as a repeating pattern and, on Enter, its numbers. The tile is plotted once in
 * the top left corner, captured from there as a block and stamped over the screen, with the texts
 * drawn last because the copies would cover them. Both ways out end in a cleared and redrawn
 * editor screen.
 */
#include "editor/TestTileView.h"

#include <algorithm>
#include <cctype>

#include "editor/EditorLayout.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

constexpr int kTileSize = TileGrid::kSize;
// With tiles of 15 pixels, 21 copies cover 315 pixels across and 13 cover 195 down.
constexpr int kCopiesAcross = 21;
constexpr int kCopiesDown = 13;
constexpr int kTextColour = 30;
constexpr int kAdvance = 7;
constexpr layout::Point kTitleOrigin{10, 10};
constexpr layout::Point kNameOrigin{10, 180};
// The number panel: a cleared box with one line of numbers for each tile row.
constexpr layout::Box kPanel{10, 25, 310, 155};
constexpr int kPanelOriginX = 1;
constexpr int kPanelTop = 30;
// The last of the 15 lines starts at 30 + 8 * 14 = 142, above the panel's bottom edge at 155.
constexpr int kPanelRowPitch = 8;
constexpr int kPanelAdvance = 5;

void drawTileAtCorner(Screen& screen, const TileGrid& tile) {
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) screen.plotPixel(x, y, toInt(tile(x, y)));
  }
}

void repeatCornerOverScreen(Screen& screen) {
  // The corner must hold the finished tile by now, since the block is read back from the screen;
  // the first copy then lands on the corner itself.
  const PixelBlock block = screen.captureBlock(0, 0, kTileSize - 1, kTileSize - 1);
  for (int row = 0; row < kCopiesDown; ++row) {
    for (int column = 0; column < kCopiesAcross; ++column) {
      screen.putBlock(column * kTileSize, row * kTileSize, block);
    }
  }
}

void upperCaseInPlace(std::string& text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
}

std::string nextKey(Editor& editor) {
  std::string key;
  while (key.empty()) key = editor.platform.pollKey();
  return key;
}

void showNumberPanel(Editor& editor) {
  auto& screen = editor.screen();
  screen.fillBox(kPanel.left, kPanel.top, kPanel.right, kPanel.bottom, 0);
  for (int y = 0; y < kTileSize; ++y) {
    drawText(screen, numberPanelLine(editor.state.Tile, y), kPanelOriginX,
             kPanelTop + kPanelRowPitch * y, 15, kPanelAdvance);
  }
  // The key only ends the panel; which one it was does not matter.
  editor.platform.readKey();
}

}  // namespace

// A number of another length than 2 to 4 characters (only a tile file brings one in) adds
// nothing to the line.
std::string numberPanelLine(const TileGrid& tile, int row) {
  std::string line;
  for (int x = 0; x < kTileSize; ++x) {
    const std::string number = formatNumber(tile(x, row));
    // The upper limit also keeps 4 - size() from wrapping to a huge unsigned count. A number of
    // two characters gets two blanks, one of four gets none.
    if (number.size() >= 2 && number.size() <= 4)
      line += number + std::string(4 - number.size(), ' ');
  }
  return line;
}

void testTile(Editor& editor) {
  auto& screen = editor.screen();
  screen.clearScreen();
  drawTileAtCorner(screen, editor.state.Tile);
  repeatCornerOverScreen(screen);
  drawText(screen, "testtile", kTitleOrigin.x, kTitleOrigin.y, kTextColour, kAdvance);
  // This changes the state's own FileName, not a copy for display, so the name stays in upper case
  // after the view closes.
  upperCaseInPlace(editor.state.FileName);
  drawText(screen, editor.state.FileName, kNameOrigin.x, kNameOrigin.y, kTextColour, kAdvance);
  if (nextKey(editor) == std::string(1, keys::kEnter)) showNumberPanel(editor);
  screen.clearScreen();
  redrawEditor(editor);
}

}  // namespace qw
