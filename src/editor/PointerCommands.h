#pragma once

#include <vector>

#include "editor/Editor.h"
#include "editor/EditorLayout.h"

namespace qw {

// The cursor box on a cell of the grid, as the arrows would leave it there.
void moveCursorTo(Editor& editor, layout::GridCell cell);

// The cells a straight line from one cell to the next passes through, the first left out, so
// that successive positions of a drag join without gaps.
std::vector<layout::GridCell> cellsAfter(layout::GridCell from, layout::GridCell to);

// The wheel: the drawing colour steps up or down, 255 and 0 wrapping round to each other.
void turnDrawingColour(Editor& editor, int steps);

}  // namespace qw
