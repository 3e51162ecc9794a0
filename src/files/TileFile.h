#pragma once

#include <string>
#include <string_view>

#include "editor/EditorState.h"
#include "platform/Files.h"

namespace qw {

// The tile file: 15 lines, one a row from the top, of 15 comma-separated numbers, each line
// ended by CR LF.
std::string tileFileText(const TileGrid& tile);

// The tile file a TILE argument names (the command line's, or an export's): blanks around it
// dropped, and ".TSV" implied when its last component (it may be a path, with "/" or "\\") has
// no dot.
std::string tileFileNameOf(std::string_view argument);

// Writes the tile file; the file services replace an existing file only once it is complete.
void writeTileFile(Files& files, std::string_view name, const TileGrid& tile);

// Takes 225 numbers row by row with the number-field rules, so line breaks and blanks do not
// matter and anything after the 225th number is never read. Fails (62) on a short file and
// leaves the tile as it was.
void readTileFile(Files& files, std::string_view name, TileGrid& tile);

}  // namespace qw
