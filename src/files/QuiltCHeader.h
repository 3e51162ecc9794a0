#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/Quilt.h"
#include "files/TilesetOrder.h"
#include "platform/Files.h"

namespace qw {

// Tiled's flip bits of a map cell; a quarter turn is the diagonal flip and one other.
inline constexpr std::uint32_t kTiledFlippedHorizontally = 0x80000000u;
inline constexpr std::uint32_t kTiledFlippedVertically = 0x40000000u;
inline constexpr std::uint32_t kTiledFlippedDiagonally = 0x20000000u;

// A cell as a Tiled map holds it whose tileset starts at number 1: the tile's number in the
// tileset plus one, with the flip bits that show it as the placement does.
std::uint32_t tiledCell(std::size_t tileNumber, Placement placement);

// A quilt whose tile has no number in the folder's tileset: a file that is no .tsv, or hidden.
class QuiltHeaderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A quilt's C header and the folder's tileset order its numbers come from.
struct QuiltHeader {
  std::string text;
  TilesetOrder order;
  bool orderChanged = false;  // whether the folder must keep the order for the numbers to last
};

// The C header of the quilt, whose tiles are the files of the folder `files` works in: its
// cells as `IDENTIFIER_map[HEIGHT][WIDTH]` of tiledCell, numbered by the folder's kept tileset
// order continued (TilesetOrder), 0 for an empty cell; the tiles it uses as
// `IDENTIFIER_tiles[N][15][15]`, each at its cell number without the flips, the others (and 0)
// all colour 0; WIDTH, HEIGHT, the count and the flip bits as macros in capitals. It needs
// C99's <stdint.h>. Fails as reading a tile fails (53 for a tile that is gone), with
// TilesetOrderError for a damaged order file and with QuiltHeaderError for a tile without a
// number.
QuiltHeader quiltHeader(Files& files, const Quilt& quilt, std::string_view quiltName,
                        std::string_view identifier, bool withPalette);

// The quilt's header, its identifier the quilt's name made one, with the folder's order kept
// when it changed, so that the numbers last. Fails as quiltHeader does, and as writing fails.
std::string quiltHeaderKeepingOrder(Files& files, const Quilt& quilt, std::string_view quiltName);

// That header as the file `headerName` of the folder `files` works in, written beside it and
// put in place once complete.
void writeQuiltHeader(Files& files, const Quilt& quilt, std::string_view quiltName,
                      std::string_view headerName);

}  // namespace qw
