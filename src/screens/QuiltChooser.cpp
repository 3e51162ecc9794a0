/*
 * Lets the user pick one of the folder's tiles from a scrolling grid of thumbnails.
 * chooseQuiltTile holds the chosen index and the top row shown; each pass brings the chosen row
 * into view, redraws the whole page and waits for one input. draw and pressedIndex use the same
 * arithmetic between index and place, so a change to one needs the other changed too. The list
 * must not be empty, since the chosen name is read on every draw.
 */
#include "screens/QuiltChooser.h"

#include <algorithm>

#include "editor/Keys.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

using namespace chooserLayout;

constexpr int kTileSize = TileGrid::kSize;
constexpr int kMarkColour = 15;
constexpr int kPlaceholderColour = 12;
constexpr int kStatusRow = 24;
constexpr std::size_t kStatusColumns = 39;

// Cuts a long name to the status width as well as padding a short one with blanks.
std::string fitted(std::string text) {
  text.resize(kStatusColumns, ' ');
  return text;
}

void drawThumbnail(Screen& screen, int left, int top, const TileGrid* tile) {
  if (tile == nullptr) {
    drawMissingTileMark(screen, left, top);
    return;
  }
  for (int y = 0; y < kTileSize; ++y) {
    for (int x = 0; x < kTileSize; ++x) screen.plotPixel(left + x, top + y, toInt((*tile)(x, y)));
  }
}

void draw(Screen& screen, QuiltTiles& tiles, const std::vector<std::string>& names, int topRow,
          int chosen) {
  screen.clearScreen();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int index = (topRow + row) * kColumns + column;
      // Leaves this row only; any later row stops at its first column in the same way.
      if (index >= static_cast<int>(names.size())) break;
      const int left = column * kPitch;
      const int top = row * kPitch;
      drawThumbnail(screen, left + kInset, top + kInset,
                    tiles.tileOf(names[static_cast<std::size_t>(index)]));
      // The frame runs from the place's corner to 15 + 2 * 2 - 1 = 18 pixels further, which leaves
      // one pixel free before the next place at 20.
      if (index == chosen)
        screen.drawBox(left, top, left + kTileSize + 2 * kInset - 1,
                       top + kTileSize + 2 * kInset - 1, kMarkColour);
    }
  }
  screen.setTextColour(15);
  screen.locateText(kStatusRow, 1);
  screen.printText(fitted(names[static_cast<std::size_t>(chosen)]), false);
  screen.locateText(kStatusRow + 1, 1);
  screen.printText(fitted("ENTER TAKES THE TILE, ESC LEAVES"), false);
}

// The place a press of a button lands on, if it holds a tile.
std::optional<int> pressedIndex(const PointerEvent& event, int topRow, int count) {
  if (event.kind != PointerEvent::Kind::Press) return std::nullopt;
  const int column = event.x / kPitch;
  const int row = event.y / kPitch;
  if (column >= kColumns || row >= kRows) return std::nullopt;
  // With topRow 1, a press at x 45, y 25 is column 2, row 1, so index (1 + 1) * 16 + 2 = 34. The
  // rim around a thumbnail counts as its place.
  const int index = (topRow + row) * kColumns + column;
  if (index >= count) return std::nullopt;
  return index;
}

}  // namespace

// Must stay within the tile's own square, corners included: the quilt screen copies just those
// pixels from a scratch screen.
void drawMissingTileMark(Screen& screen, int left, int top) {
  const int right = left + kTileSize - 1;
  const int bottom = top + kTileSize - 1;
  screen.drawBox(left, top, right, bottom, kPlaceholderColour);
  screen.drawLine(left, top, right, bottom, kPlaceholderColour);
  screen.drawLine(left, bottom, right, top, kPlaceholderColour);
}

std::optional<std::string> chooseQuiltTile(Editor& editor, QuiltTiles& tiles,
                                           const std::vector<std::string>& names,
                                           const std::string& current) {
  const int count = static_cast<int>(names.size());
  const auto found = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
    return sameNameIgnoringCase(name, current);
  });
  // Starts on the current tile, or on the first when the list does not have it.
  int chosen = found == names.end() ? 0 : static_cast<int>(found - names.begin());
  int topRow = 0;
  for (;;) {
    const int row = chosen / kColumns;
    // Scrolls no further than needed. With 9 rows shown from 0, index 150 is in row 9, so the top
    // row is clamped to between 1 and 9 and becomes 1.
    topRow = std::clamp(topRow, row - kRows + 1, row);
    draw(editor.screen(), tiles, names, topRow, chosen);
    editor.platform.waitInput();
    const Input input = editor.platform.pollInput();
    if (input.pointer) {
      if (const auto index = pressedIndex(*input.pointer, topRow, count))
        return names[static_cast<std::size_t>(*index)];
      // A positive wheel step goes back through the list, stopping at either end.
      if (input.pointer->kind == PointerEvent::Kind::Wheel)
        chosen = std::clamp(chosen - input.pointer->wheelSteps, 0, count - 1);
      continue;
    }
    const std::string& key = input.key;
    if (key == keys::kLeft) chosen = std::max(chosen - 1, 0);
    if (key == keys::kRight) chosen = std::min(chosen + 1, count - 1);
    // Up and down move only if there is a tile straight above or below: with 20 tiles, down from 2
    // gives 18, but from 14 it stays.
    if (key == keys::kUp && chosen >= kColumns) chosen -= kColumns;
    if (key == keys::kDown && chosen + kColumns < count) chosen += kColumns;
    if (key == std::string(1, keys::kEnter)) return names[static_cast<std::size_t>(chosen)];
    if (key == std::string(1, keys::kEscape)) return std::nullopt;
  }
}

}  // namespace qw
