#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "editor/EditorState.h"

namespace qw {

// Whether the text is a C identifier that is not a keyword of C (up to C23).
bool isCIdentifier(std::string_view text);

// The tile's name as a C identifier, for when none is given: lower-cased, every character that
// cannot stand in one as "_", and "tile_" in front of a name that would start with a digit, be
// empty or be a keyword of C or C++.
std::string cIdentifierFor(std::string_view tileName);

// A C header holding the tile as `static const unsigned char IDENTIFIER[15][15]`, row by row
// from the top, each cell as the screen shows its colour, with an include guard and a comment
// naming the tile.
std::string cHeaderText(const TileGrid& tile, std::string_view tileName,
                        std::string_view identifier);

// Writes the header beside `path` and renames it over it once complete.
void writeCHeader(const std::filesystem::path& path, const TileGrid& tile,
                  std::string_view tileName, std::string_view identifier);

}  // namespace qw
