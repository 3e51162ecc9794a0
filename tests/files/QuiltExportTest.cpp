// The quilt's picture and Tiled map, from a folder of tiles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "files/QuiltCHeader.h"
#include "files/QuiltExport.h"
#include "files/TileFile.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

// Colour 1 everywhere but the top left cell, which is `corner`.
TileGrid markedTile(float corner) {
  TileGrid tile;
  tile.fill(1);
  tile(0, 0) = corner;
  return tile;
}

Placement placement(std::uint8_t turns, bool mirrored) {
  Placement made;
  made.turns = turns;
  made.mirrored = mirrored;
  return made;
}

int pixel(const ScreenImage& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}

// Where a pixel of the tile shows in a cell under Tiled's flags: the axes swapped first, then
// mirrored left to right, then top to bottom.
std::pair<int, int> tiledShows(std::uint32_t flags, int x, int y) {
  if (flags & 0x20000000u) std::swap(x, y);
  if (flags & 0x80000000u) x = 14 - x;
  if (flags & 0x40000000u) y = 14 - y;
  return {x, y};
}

// Every placement's flags make Tiled show each pixel where the quilt screen shows it.
TEST(QuiltMapFlags, ShowEachPlacementAsTheQuiltDoes) {
  for (const bool mirrored : {false, true}) {
    for (std::uint8_t turns = 0; turns < 4; ++turns) {
      const Placement placed = placement(turns, mirrored);
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
          int sourceX = 0;
          int sourceY = 0;
          placed.sourcePixel(x, y, 15, sourceX, sourceY);
          EXPECT_EQ(tiledShows(tiledFlags(placed), sourceX, sourceY), std::pair(x, y))
              << "turns " << int{turns} << (mirrored ? " mirrored" : "");
        }
      }
    }
  }
}

struct CornerCase {
  Placement placement;
  int x;  // where the tile's top left pixel shows in the cell
  int y;
};

TEST(QuiltPicture, DrawsEachCellInItsPlacementAndEmptyCellsInTheirColour) {
  const TempFolder folder;
  folder.write("A.tsv", tileFileText(markedTile(300)));  // shown by its low 8 bits, 44
  const std::vector<CornerCase> cases = {
      {placement(0, false), 0, 0},  {placement(1, false), 14, 0}, {placement(2, false), 14, 14},
      {placement(3, false), 0, 14}, {placement(0, true), 14, 0},  {placement(1, true), 14, 14},
      {placement(2, true), 0, 14},  {placement(3, true), 0, 0},
  };
  Quilt quilt(9, 1);
  for (std::size_t at = 0; at < cases.size(); ++at)
    quilt.cellToChange(static_cast<int>(at), 0) = {"A.tsv", cases[at].placement};
  Files files(folder.path());
  const ScreenImage picture = quiltPicture(files, quilt, 7);
  ASSERT_EQ(picture.width, 135);
  ASSERT_EQ(picture.height, 15);
  for (std::size_t at = 0; at < cases.size(); ++at) {
    const int left = static_cast<int>(at) * 15;
    EXPECT_EQ(pixel(picture, left + cases[at].x, cases[at].y), 44) << "cell " << at;
    EXPECT_EQ(pixel(picture, left + 14 - cases[at].x, 14 - cases[at].y), 1) << "cell " << at;
  }
  EXPECT_EQ(pixel(picture, 8 * 15, 0), 7);  // the empty cell
  EXPECT_EQ(pixel(picture, 8 * 15 + 14, 14), 7);
}

TEST(QuiltPicture, FindsATileWhateverTheCaseItsCellNamesItIn) {
  const TempFolder folder;
  folder.write("Grass.tsv", tileFileText(markedTile(40)));
  Quilt quilt(1, 1);
  quilt.cellToChange(0, 0).tile = "GRASS.TSV";
  Files files(folder.path());
  EXPECT_EQ(pixel(quiltPicture(files, quilt, 0), 0, 0), 40);
}

// A cell whose tile is gone, or is no tile file, would draw wrong: nothing is drawn.
TEST(QuiltPicture, RefusesACellWhoseTileIsMissing) {
  const TempFolder folder;
  folder.write("A.tsv", tileFileText(markedTile(40)));
  folder.write("notes.txt", tileFileText(markedTile(40)));
  for (const char* name : {"gone.tsv", "notes.txt"}) {
    Quilt quilt(3, 3);
    quilt.cellToChange(0, 0).tile = "A.tsv";
    quilt.cellToChange(2, 1).tile = name;
    Files files(folder.path());
    try {
      quiltPicture(files, quilt, 0);
      ADD_FAILURE() << name << " was drawn";
    } catch (const MissingQuiltTile& missing) {
      EXPECT_THAT(missing.what(), HasSubstr(std::string("cell 2 1 names ") + name));
    }
  }
}

TEST(QuiltPicture, AnUnreadableTileIsAFailureNamingIt) {
  const TempFolder folder;
  folder.write("short.tsv", "1,2,3\r\n");
  Quilt quilt(1, 1);
  quilt.cellToChange(0, 0).tile = "short.tsv";
  Files files(folder.path());
  try {
    quiltPicture(files, quilt, 0);
    ADD_FAILURE() << "a cut tile was drawn";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.fileName(), "short.tsv");
  }
}

// The map's data: one line a row of cells, each the tile's kept number + 1 with its flags.
std::string csvOf(const std::string& xml) {
  const std::string start = "<data encoding=\"csv\">\n";
  const std::size_t from = xml.find(start) + start.size();
  return xml.substr(from, xml.find("</data>") - from);
}

TEST(QuiltMap, NumbersCellsByTheKeptTilesetOrderWithFlagsAndZeroForEmpty) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(markedTile(2)));
  folder.write("b.tsv", tileFileText(markedTile(3)));
  // b was numbered first, and a place before it is empty.
  folder.write(std::string(kTilesetOrderFile),
               "quiltworks tileset 1\r\nplaces 2\r\nplace 1 b.tsv\r\nend\r\n");
  Quilt quilt(3, 2);
  quilt.cellToChange(0, 0) = {"a.tsv", placement(1, false)};
  quilt.cellToChange(1, 0) = {"B.tsv", {}};
  quilt.cellToChange(2, 1) = {"b.tsv", placement(0, true)};
  Files files(folder.path());
  const TileSheet sheet = readTileSheet(files, {});
  const std::string xml = quiltMapXml(files, quilt, sheet, "town", "town-tiles.tsx");
  EXPECT_EQ(csvOf(xml), "2684354563,2,0,\n0,0,2147483650\n");
  EXPECT_THAT(xml, HasSubstr("<tileset firstgid=\"1\" source=\"town-tiles.tsx\"/>"));
  EXPECT_THAT(xml, HasSubstr("orientation=\"orthogonal\""));
  EXPECT_THAT(xml, HasSubstr("width=\"3\" height=\"2\" tilewidth=\"15\" tileheight=\"15\""));
  EXPECT_THAT(xml, HasSubstr("<layer id=\"1\" name=\"town\" width=\"3\" height=\"2\">"));
  EXPECT_THAT(xml, HasSubstr("backgroundcolor=\"#000000\""));  // colour 0 behind empty cells
}

TEST(QuiltMap, RefusesACellWhoseTileIsNotInTheSheet) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(markedTile(2)));
  Quilt quilt(2, 2);
  quilt.cellToChange(1, 1).tile = "gone.tsv";
  Files files(folder.path());
  const TileSheet sheet = readTileSheet(files, {});
  EXPECT_THROW(quiltMapXml(files, quilt, sheet, "q", "q-tiles.tsx"), MissingQuiltTile);
}

TEST(QuiltMap, ItsFilesAreNamedAfterTheMap) {
  const QuiltMapNames names = quiltMapNames("maps/Town.TMX");
  EXPECT_EQ(names.map, "maps/Town.TMX");
  EXPECT_EQ(names.tileset, "maps/Town-tiles.tsx");
  EXPECT_EQ(names.sheet, "maps/Town-tiles.png");
  EXPECT_EQ(quiltMapNames("plain").sheet, "plain-tiles.png");
}

// Tiled makes every pixel of the "trans" colour transparent: for a colour other indices share
// (0 is black, as 16 and 248 to 255 are) the tileset leaves it to the picture's own tRNS.
TEST(QuiltMap, TheTilesetNamesATransparentColourOnlyWhereNoOtherIndexHasIt) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(markedTile(2)));
  Files files(folder.path());
  TileSheet sheet = readTileSheet(files, {});
  for (const auto& [index, named] :
       {std::pair{0, false}, std::pair{15, false}, std::pair{5, true}, std::pair{40, true}}) {
    setTransparentColour(sheet, static_cast<std::uint8_t>(index));
    const std::string xml = tilesetXml(sheet, "t", "t.png");
    EXPECT_EQ(xml.find(" trans=\"") != std::string::npos, named) << "colour " << index;
    EXPECT_EQ(quiltMapXml(files, Quilt(1, 1), sheet, "q", "t.tsx").find("backgroundcolor"),
              std::string::npos);
  }
}

// The quilt screen's export: every file beside the quilt, the picture with the folder's
// transparent colour, the header as --export-c writes it.
TEST(QuiltScreenExports, AreTheMapItsTilesetAndSheetThePictureAndTheHeader) {
  const TempFolder folder;
  folder.write("a.tsv", tileFileText(markedTile(2)));
  Files files(folder.path());
  TileSheet sheet = readTileSheet(files, {});
  setTransparentColour(sheet, 9);
  Quilt quilt(2, 1);
  quilt.cellToChange(0, 0).tile = "a.tsv";
  const std::vector<NamedBytes> exports = quiltScreenExports(files, quilt, "TOWN.quilt", sheet);
  std::vector<std::string> names;
  for (const NamedBytes& file : exports) names.push_back(file.name);
  EXPECT_EQ(names, (std::vector<std::string>{"TOWN.tmx", "TOWN-tiles.tsx", "TOWN-tiles.png",
                                             "TOWN.png", "TOWN.h"}));
  EXPECT_EQ(exports[3].bytes, quiltPng(files, quilt, std::uint8_t{9}));
  EXPECT_EQ(exports[4].bytes, quiltHeader(files, quilt, "TOWN", "town", false).text);
  EXPECT_THAT(exports[1].bytes, HasSubstr("<image source=\"TOWN-tiles.png\""));
}

}  // namespace
}  // namespace qw
