/*
 * Sums tile cells, sizes the clipboard and resets the cursor, whose cell and pixel positions must
 * be set together.
 */
#include "editor/EditorState.h"

#include <numeric>

namespace qw {

double TileGrid::sum() const {
  return std::accumulate(cells_.begin(), cells_.end(), 0.0);
}

// Takes last indices, so (2, 0) makes 3 x 1 cells, all starting at 0.
ClipboardGrid::ClipboardGrid(int lastColumn, int lastRow)
    : lastColumn_(lastColumn),
      lastRow_(lastRow),
      cells_(static_cast<std::size_t>((lastColumn + 1) * (lastRow + 1)), 0.0f) {}

void resetCursorAndColours(EditorState& state) {
  state.CurCol = 15;
  state.BackgroundCol = 21;
  state.PickerX = layout::kStrip.left;
  state.PickerY = layout::kStrip.top;
  state.CurScreenX = layout::kGrid.left;
  state.CurScreenY = layout::kGrid.top;
  state.CurX = 1;
  state.CurY = 1;
}

}  // namespace qw
