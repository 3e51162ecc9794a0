/*
 * Puts the cursor on a grid cell, joins two cells by a line and steps the drawing colour.
 */
#include "editor/PointerCommands.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Numbers.h"

namespace qw {

void moveCursorTo(Editor& editor, layout::GridCell cell) {
  EditorState& state = editor.state;
  // CurX and CurY count from 1, cells from 0. The screen position describes the same cell, so all
  // four change together.
  state.CurX = static_cast<float>(cell.column + 1);
  state.CurY = static_cast<float>(cell.row + 1);
  state.CurScreenX = static_cast<float>(layout::kGrid.left + layout::kCellPitch * cell.column);
  state.CurScreenY = static_cast<float>(layout::kGrid.top + layout::kCellPitch * cell.row);
}

// Bresenham's line: every step moves one cell along the longer axis.
std::vector<layout::GridCell> cellsAfter(layout::GridCell from, layout::GridCell to) {
  const int dx = std::abs(to.column - from.column);
  const int dy = -std::abs(to.row - from.row);
  const int stepX = from.column < to.column ? 1 : -1;
  const int stepY = from.row < to.row ? 1 : -1;
  std::vector<layout::GridCell> cells;
  int error = dx + dy;
  layout::GridCell at = from;
  while (at != to) {
    // Taken once for both tests, so one pass can move along both axes. From (0, 0) to (3, 1) the
    // cells are (1, 0), (2, 1), (3, 1).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      at.column += stepX;
    }
    if (twice <= dx) {
      error += dx;
      at.row += stepY;
    }
    cells.push_back(at);
  }
  return cells;
}

void turnDrawingColour(Editor& editor, int steps) {
  constexpr int kColours = 256;
  // In C++ the remainder of a negative number is not positive, hence the added 256: colour 0 and
  // one step down give -1, then 255.
  const int colour = ((toInt(editor.state.CurCol) + steps) % kColours + kColours) % kColours;
  editor.state.CurCol = static_cast<float>(colour);
}

}  // namespace qw
