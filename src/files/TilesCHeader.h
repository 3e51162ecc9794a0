#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorState.h"
#include "platform/Files.h"

namespace qw {

// One tile of a header of several: its file's name, for the comment beside it, and its
// identifier, unique among the tiles of its folder as cIdentifierAmong makes it.
struct HeaderTile {
  std::string fileName;
  std::string identifier;
  TileGrid grid;
};

// A request for a header of several tiles that cannot be met, such as tiles of two folders.
class TilesHeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tiles named by TILE arguments (each as tileFileNameOf takes it, from the folder `files`
// works in), which must all lie in one folder; every tile of the folder when there are none.
// They come in the folder's kept tileset order (TilesetOrder, continued for tiles it does not
// hold yet, and not written), a tile that is no .tsv file after them in the order given, and a
// tile named twice once. Afterwards `files` works in their folder. Fails as reading a tile
// fails, naming it, with TilesetOrderError for a damaged order file and with TilesHeaderError
// for tiles of two folders.
std::vector<HeaderTile> readHeaderTiles(Files& files, std::span<const std::string> arguments);

// A C header of the tiles, `static const unsigned char IDENTIFIER[N][15][15]` in their order,
// with IDENTIFIER_COUNT (in capitals) for N and an enum that gives each tile's place by its
// identifier, IDENTIFIER_ and its identifier in capitals (TILES_CAVE); with the palette,
// paletteArrayText before the guard's end.
std::string tilesCHeaderText(std::span<const HeaderTile> tiles, std::string_view identifier,
                             bool withPalette);

}  // namespace qw
