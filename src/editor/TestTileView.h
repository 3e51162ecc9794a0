#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// F4: the tile repeated over the screen at actual size with "testtile" and the file name over
// it; Enter shows the tile's numbers, any other key returns. Clears and redraws at the end.
void testTile(Editor& editor);

// One row of the number panel: each number padded to four characters.
std::string numberPanelLine(const TileGrid& tile, int row);

}  // namespace qw
