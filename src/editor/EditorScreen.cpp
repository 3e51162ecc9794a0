#include "editor/EditorScreen.h"

#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr int kGridLeft = 85;
constexpr int kGridTop = 10;
constexpr int kGridRight = 160;
constexpr int kGridBottom = 85;
constexpr int kCellPitch = 5;
constexpr int kPreviewLeft = 201;
constexpr int kPreviewTop = 61;
constexpr int kStripTop = 160;
constexpr int kStripBottom = 180;
constexpr int kStripRight = 315;
constexpr int kStripLastCellX = 310;
constexpr int kShortRowBottom = 185;

void drawFrames(Screen& screen, int lineColour) {
  screen.drawBox(kGridLeft, kGridTop, kGridRight, kGridBottom, lineColour);
  screen.drawBox(198, 58, 218, 78, lineColour);
}

void drawGridLines(Screen& screen, int lineColour) {
  for (int x = kGridLeft; x <= kGridRight; x += kCellPitch)
    screen.drawLine(x, kGridTop, x, kGridBottom, lineColour);
  for (int y = kGridTop; y <= kGridBottom; y += kCellPitch)
    screen.drawLine(kGridLeft, y, kGridRight, y, lineColour);
}

void drawPaletteStripLines(Screen& screen, int lineColour) {
  screen.drawBox(0, kStripTop, kStripRight, kStripBottom, lineColour);
  for (int y = kStripTop; y <= kStripBottom; y += kCellPitch)
    screen.drawLine(0, y, kStripRight, y, lineColour);
  for (int x = 0; x <= kStripRight; x += kCellPitch)
    screen.drawLine(x, kStripTop, x, kStripBottom, lineColour);
  screen.drawBox(0, kStripBottom, 20, kShortRowBottom, lineColour);
  for (int x = 5; x <= 15; x += kCellPitch)
    screen.drawLine(x, kStripBottom, x, kShortRowBottom, lineColour);
}

// Each cell is filled by a flood fill bounded by the line colour, so a palette colour equal to
// the line colour shows as an empty cell.
void fillPaletteCells(Screen& screen, int lineColour) {
  int colour = 0;
  for (int y = kStripTop; y <= kStripBottom; y += kCellPitch) {
    for (int x = 0; x <= kStripLastCellX && colour < 256; x += kCellPitch) {
      screen.floodFill(x + 1, y + 1, colour, lineColour);
      ++colour;
    }
  }
}

void drawTileCells(Screen& screen, const TileGrid& tile) {
  for (int i = 0; i < TileGrid::kSize; ++i) {
    for (int j = 0; j < TileGrid::kSize; ++j) {
      const int colour = toInt(tile(i, j));
      const int left = kGridLeft + 1 + kCellPitch * i;
      const int top = kGridTop + 1 + kCellPitch * j;
      screen.fillBox(left, top, left + 3, top + 3, colour);
      screen.plotPixel(kPreviewLeft + i, kPreviewTop + j, colour);
    }
  }
}

void clampNegativeCells(TileGrid& tile) {
  for (int j = 0; j < TileGrid::kSize; ++j) {
    for (int i = 0; i < TileGrid::kSize; ++i) {
      if (tile(i, j) < 0) tile(i, j) = 0;
    }
  }
}

void drawUndoThumbnail(Screen& screen, const TileGrid& buffer, int lineColour) {
  if (buffer.sum() == 0) return;
  screen.locateText(7, 30);
  screen.printText("UNDO TO:", true);
  screen.drawBox(248, 58, 266, 76, lineColour);
  for (int j = 0; j < TileGrid::kSize; ++j) {
    for (int i = 0; i < TileGrid::kSize; ++i)
      screen.plotPixel(250 + i, 60 + j, toInt(buffer(i, j)));
  }
}

void drawClipboardThumbnail(Screen& screen, const EditorState& state, int lineColour) {
  screen.fillBox(28, 48, 47, 67, 0);
  const int lastColumn = toInt(state.ClipW);
  const int lastRow = toInt(state.ClipH);
  double sum = 0;
  for (int j = 0; j <= lastRow; ++j) {
    for (int i = 0; i <= lastColumn; ++i) sum += state.Clipboard(i, j);
  }
  if (sum == 0) return;
  screen.drawBox(28, 48, lastColumn + 32, lastRow + 52, lineColour);
  for (int j = 0; j <= lastRow; ++j) {
    for (int i = 0; i <= lastColumn; ++i)
      screen.plotPixel(30 + i, 50 + j, toInt(state.Clipboard(i, j)));
  }
}

}  // namespace

void printStatusLine(Editor& editor, CurColEnding ending) {
  Screen& screen = editor.screen();
  const EditorState& state = editor.state;
  screen.locateText(1, 1);
  screen.setTextColour(15);
  screen.printText("X:", false);
  screen.printNumber(state.CurX, false);
  screen.printText("Y:", false);
  screen.printNumber(state.CurY, false);
  screen.printText("   ", true);

  screen.locateText(1, 15);
  screen.setTextColour(toInt(state.CurCol));
  screen.printText("         CURCOL:", false);
  if (ending == CurColEnding::TwoBlanks) {
    screen.printNumber(state.CurCol, false);
    screen.printText("  ", true);
  } else {
    screen.printNumber(state.CurCol, true);
  }

  screen.setTextColour(15);
  screen.locateText(2, 1);
  if (state.TraceOn == 1) {
    screen.printText("TRACE", false);
  } else if (state.TraceOn == 0) {
    screen.printText("     ", false);
  }

  screen.setTextColour(15);
  screen.locateText(5, 1);
  screen.printText(state.FileName, true);
}

void redrawEditor(Editor& editor) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  const int lineColour = toInt(state.BackgroundCol);

  printStatusLine(editor, CurColEnding::LineEnd);
  drawFrames(screen, lineColour);
  drawGridLines(screen, lineColour);
  drawPaletteStripLines(screen, lineColour);
  fillPaletteCells(screen, lineColour);
  drawTileCells(screen, state.Tile);
  const int pickerX = toInt(state.PickerX);
  const int pickerY = toInt(state.PickerY);
  screen.drawBox(pickerX, pickerY, pickerX + 5, pickerY + 5, 4);
  clampNegativeCells(state.Tile);
  drawUndoThumbnail(screen, state.BufferTile, lineColour);
  drawClipboardThumbnail(screen, state, lineColour);
}

}  // namespace qw
