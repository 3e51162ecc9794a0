#pragma once

#include "editor/EditorState.h"
#include "platform/Screen.h"

namespace qw {

// The redraw's steps after the status line, in its order: the preview's frame, the magnified
// grid's lines, the palette strip's lines, its 256 cells, then the tile's cells magnified and
// in the preview. Written a pixel row at a time, with the pixels of drawing each line, flood
// filling each palette cell from the pixel inside its corner (bounded by the line colour,
// colour 0 first) and box filling each tile cell in its colour rounded to a whole number. Without
// the strip, its lines and cells are left as they are.
void drawGridAndPalette(Screen& screen, const TileGrid& tile, int lineColour,
                        bool withStrip = true);

// Whether the strip's lines are drawn in the fills' border colour: then every fill stays inside
// its cell, so the strip's drawing changes its own rows only, and drawn over its own picture it
// changes nothing.
bool stripLinesEncloseCells(const Screen& screen, int lineColour);

}  // namespace qw
