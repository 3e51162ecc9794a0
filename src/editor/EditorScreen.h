#pragma once

#include "editor/Editor.h"

namespace qw {

// Draws the whole editor screen from the state, without clearing it first; sets negative
// Tile cells to 0 after drawing them. Leaves the text colour at 15.
void redrawEditor(Editor& editor);
void clampNegativeCells(TileGrid& tile);

// Rows 1 and 2 and 5 of the status line. The main loop's form ends the CURCOL number with two
// blanks that erase a longer earlier number; the redraw's form ends the line right after it.
enum class CurColEnding { TwoBlanks, LineEnd };
void printStatusLine(Editor& editor, CurColEnding ending);

}  // namespace qw
