#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/Quilt.h"
#include "editor/QuiltSession.h"
#include "files/TileSheet.h"
#include "platform/Files.h"
#include "platform/ScreenImage.h"

namespace qw {

// A cell names a file that is no tile of the folder: an export would draw it wrong, so none is
// made. The message names the cell (from 0, as the quilt file does) and the tile.
class MissingQuiltTile : public std::runtime_error {
 public:
  MissingQuiltTile(int x, int y, const std::string& tile);
  const std::string& tile() const { return tile_; }

 private:
  std::string tile_;
};

// Whether a file name is a tile's, by its extension .tsv without case.
bool isTileFileName(std::string_view name);

// Tiled's flags on a tile number for a placement: 0x80000000 mirrors left to right, 0x40000000
// top to bottom and 0x20000000 swaps the axes, the swap first.
std::uint32_t tiledFlags(Placement placement);

// The quilt at actual size: 15 x 15 pixels a cell, each tile in its placement with the colours
// the screen shows, an empty cell all `emptyColour`. Each tile named is read once from its file
// (the name matched without case); throws MissingQuiltTile, or a Failure reading a tile.
ScreenImage quiltPicture(Files& files, const Quilt& quilt, std::uint8_t emptyColour);

// The folder's transparent colour, as its kept tileset order has it: none before the first
// tileset export that gave one. Throws TilesetOrderError for a damaged order file.
std::optional<std::uint8_t> keptTransparentColour(Files& files);

// The quilt's picture as an indexed PNG in the default palette; with a transparent colour the
// empty cells take it and it is the PNG's only transparent colour.
std::string quiltPng(Files& files, const Quilt& quilt, std::optional<std::uint8_t> transparent);

// A Tiled map of the quilt and the files beside it: MAP.tmx names its tileset MAP-tiles.tsx,
// which names its picture MAP-tiles.png (MAP is the map's name without a .tmx extension).
struct QuiltMapNames {
  std::string map;
  std::string tileset;
  std::string sheet;
};
QuiltMapNames quiltMapNames(const std::string& map);

// Tiled's map: orthogonal, 15 x 15 tiles, one CSV layer called `layerName`, each cell its
// tile's number in the sheet plus 1 (the tileset's first number) with the placement's flags,
// 0 for an empty cell. Throws MissingQuiltTile.
std::string quiltMapXml(Files& files, const Quilt& quilt, const TileSheet& sheet,
                        const std::string& layerName, const std::string& tilesetSource);

// The map, its tileset and its sheet (the tileset export's files), to be written together.
std::vector<NamedBytes> quiltMapFiles(Files& files, const Quilt& quilt, const TileSheet& sheet,
                                      const std::string& layerName, const QuiltMapNames& names);

// What the quilt screen's export writes beside the quilt file QUILT.quilt, one entry a file:
// QUILT.tmx with its tileset and sheet, the picture QUILT.png and the C header QUILT.h, numbered
// as the map is. `sheet` is the folder's.
std::vector<NamedBytes> quiltScreenExports(Files& files, const Quilt& quilt,
                                           std::string_view quiltFile, const TileSheet& sheet);

// The page's downloads of the open quilt, as it is now with its tiles as saved: "quilt" its
// file, "quilt-png" its picture and "quilt-tmx" its map, whose tileset is `tileset` (the page's
// own tileset download); none for another kind. The map keeps the folder's tileset numbers.
std::optional<NamedBytes> quiltDownload(Files& files, const QuiltSession& session,
                                        std::string_view kind, const std::string& tileset);

}  // namespace qw
