#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "editor/EditorState.h"

namespace qw {

// Whether the text is a C identifier that is not a keyword of C (up to C23) or of C++: a
// header for a game engine is often included from C++.
bool isCIdentifier(std::string_view text);

// The tile's name as a C identifier, for when none is given: lower-cased, every character that
// cannot stand in one as "_", and "tile_" in front of a name that would start with a digit, be
// empty or be a keyword of C or C++.
std::string cIdentifierFor(std::string_view tileName);

// The identifier of the tile file `fileName` among the tile files of its folder, so that no two
// of them share an identifier, nor the include guard made from it: each takes cIdentifierFor
// its tile's name (its name up to the first dot), and where several would take the same one,
// the first in the picker's order keeps it and each later one takes the first free "_2", "_3".
std::string cIdentifierAmong(std::string_view fileName, std::span<const std::string> folderFiles);

// A C header holding the tile as `static const unsigned char IDENTIFIER[15][15]`, row by row
// from the top, each cell as the screen shows its colour, with an include guard and a comment
// naming the tile; with the palette, paletteArrayText before the guard's end.
std::string cHeaderText(const TileGrid& tile, std::string_view tileName,
                        std::string_view identifier, bool withPalette = false);

// Writes the header beside `path` and renames it over it once complete.
void writeCHeader(const std::filesystem::path& path, const TileGrid& tile,
                  std::string_view tileName, std::string_view identifier, bool withPalette = false);

// The palette's array in headers: one name with a guard of its own, so that any number of
// headers that carry it go into one program and it is there once.
inline constexpr std::string_view kPaletteArray = "quiltworks_palette";
inline constexpr std::string_view kPaletteGuard = "QUILTWORKS_PALETTE";

// `static const unsigned char quiltworks_palette[256][3]`: the default palette as the exported
// pictures have it, each component stretched to 0..255, inside its own guard.
std::string paletteArrayText();

// A name inside a comment: only printable characters that cannot end it, start another or
// join it to the next line.
std::string commentSafe(std::string_view name);

// The tile's 15 rows as C initializers, `{  0,  15, ...}`, each line after `indent`, the rows
// separated by commas, each cell as the screen shows its colour.
std::string tileRowsText(const TileGrid& tile, std::string_view indent);

}  // namespace qw
