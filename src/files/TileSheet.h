#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorState.h"
#include "files/TilesetOrder.h"
#include "platform/Files.h"
#include "platform/ScreenImage.h"

namespace qw {

// How the tiles lie in a tileset picture: `columns` to a row, `spacing` pixels of colour 0
// between neighbours and none around the edge, as level editors read a tileset.
struct SheetLayout {
  int columns = 0;
  int spacing = 0;
};

constexpr int kMaxSheetColumns = 256;
constexpr int kMaxSheetSpacing = 15;
constexpr int kDefaultSheetColumns = 16;

// The tiles of a folder in one picture, each in the place of its number in the folder's tileset
// order; an empty place (a deleted tile's) is colour 0.
struct TileSheet {
  SheetLayout layout;
  std::vector<std::string> fileNames;  // the tiles read, as listed
  TilesetOrder order;                  // what the export keeps for the next one
  ScreenImage picture;
};

// The columns when none are asked for: one row of up to 16 tiles, more rows of 16 after that.
int defaultSheetColumns(int tileCount);

// Reads every tile file of the folder into a picture of the layout (columns of 0 take the
// default), numbered as the folder's kept order continues (TilesetOrder). Fails as reading a
// tile fails, naming it, or with TilesetOrderError for a damaged order file; a folder without
// tiles gives a sheet without files and an empty picture.
TileSheet readTileSheet(Files& files, SheetLayout layout);

// Tiled's tileset file (TSX) for the sheet, whose picture is `imageSource`, beside it; its
// tilecount is every place of the picture's grid, as Tiled counts them, and the picture's
// transparent colour, if any, is its "trans". Each tile has a property
// "name": its file's name without the ".tsv", so no two are the same.
std::string tilesetXml(const TileSheet& sheet, const std::string& tilesetName,
                       const std::string& imageSource);

// An attribute value in a file for Tiled, well-formed XML whatever bytes a name holds.
std::string xmlAttribute(std::string_view text);

// The sheet's picture as the bytes of an indexed PNG in the default palette.
std::string tileSheetPng(const TileSheet& sheet);

// The tileset file beside a picture: its name with .tsx for its extension.
std::filesystem::path tilesetPathFor(const std::filesystem::path& picture);

// The picture as an indexed PNG in the default palette at `picturePath` and its tileset at
// `tilesetPath`, naming the picture by its file name: both are written beside their targets
// and put in place together, or neither is. A failure names the file it met.
void writeTileSheet(const TileSheet& sheet, const std::filesystem::path& picturePath,
                    const std::filesystem::path& tilesetPath);

// Makes the colour index transparent in the sheet's exports (none for no transparency): the
// pixels that are no tile's (empty places, spacing, the places after the last tile) take it,
// and the order keeps it for the next export.
void setTransparentColour(TileSheet& sheet, std::optional<std::uint8_t> index);

// After an export: the folder keeps the sheet's order for the next one.
void keepTilesetOrder(Files& files, const TileSheet& sheet);

}  // namespace qw
