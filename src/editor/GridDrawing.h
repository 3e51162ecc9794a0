#pragma once

#include "editor/EditorState.h"
#include "editor/ScreenMemo.h"
#include "platform/Screen.h"

namespace qw {

// The redraw's steps after the status line, in its order: the preview's frame, the magnified
// grid's lines, the palette strip's lines, its 256 cells, then the tile's cells magnified and
// in the preview. Written a pixel row at a time, with the pixels of drawing each line, flood
// filling each palette cell from the pixel inside its corner (bounded by the line colour,
// colour 0 first) and box filling each tile cell in its colour rounded to a whole number. A strip
// the memo still sees on the screen, drawn in the same line colour, is not drawn again.
void drawGridAndPalette(Screen& screen, const TileGrid& tile, int lineColour, ScreenMemo& memo);

}  // namespace qw
