/*
 * Checks the C header made from a quilt by using it rather than only reading it. A fixture fills a
 * fresh folder with four small tiles, quilts are parsed from text, and the header text goes back
 * into that folder, where a small C program is compiled against it and its printed output
 * compared. The cell values carry the tile number and flip bits together, so one test works
 * through the bits by arithmetic and another hands the printed cells to Tiled's rasterizer and
 * compares pixels. The remaining tests cover how the folder's tileset order is kept, extended or
 * left alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/QuiltCHeader.h"
#include "files/QuiltFile.h"
#include "files/TileSheet.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"
#include "support/CompiledC.h"
#include "support/CountingTile.h"
#include "support/FailureCodes.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

using testing::tileText;

// Where Tiled draws the tile pixel (x, y) of a cell with these flips: the diagonal flip (x and
// y swapped) first, then the horizontal, then the vertical one.
void tiledDestination(std::uint32_t cell, int x, int y, int& toX, int& toY) {
  constexpr int kLast = 14;
  // The order matters: with the diagonal and horizontal bits set, (0, 0) stays (0, 0) and then
  // moves to (14, 0), a clockwise quarter turn. Flipping first would give (14, 0) and then (0,
  // 14), the opposite turn.
  if (cell & kTiledFlippedDiagonally) std::swap(x, y);
  if (cell & kTiledFlippedHorizontally) x = kLast - x;
  if (cell & kTiledFlippedVertically) y = kLast - y;
  toX = x;
  toY = y;
}

// Every placement of a cell, drawn by Tiled from its flips, shows each pixel where the quilt
// does.
TEST(QuiltCHeader, TheFlipBitsShowEachPlacementAsTheQuiltDoes) {
  for (const bool mirrored : {false, true}) {
    for (std::uint8_t turns = 0; turns < 4; ++turns) {
      const Placement placement{turns, mirrored};
      const std::uint32_t cell = tiledCell(6, placement);
      // The low 29 bits hold the tile number plus one, so 6 becomes 7 and a value of 0 stays free
      // for an empty cell.
      EXPECT_EQ(cell & 0x1FFFFFFFu, 7u);
      for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 15; ++x) {
          int sourceX = 0;
          int sourceY = 0;
          // sourcePixel goes from the cell back to the tile and tiledDestination from the tile to
          // the cell, so doing both must return to the starting x and y.
          placement.sourcePixel(x, y, 15, sourceX, sourceY);
          int toX = 0;
          int toY = 0;
          tiledDestination(cell, sourceX, sourceY, toX, toY);
          ASSERT_EQ(std::pair(toX, toY), std::pair(x, y))
              << "turns " << int(turns) << (mirrored ? " mirrored" : "") << " at " << x << "," << y;
        }
      }
    }
  }
}

class QuiltHeaders : public ::testing::Test {
 protected:
  // The pixel (x, y) of a tile is its first number + x + 2y. Starting numbers ten apart make the
  // same pixel differ between tiles, so a printed value tells which tile was used.
  QuiltHeaders() {
    for (const auto& [name, first] : std::vector<std::pair<std::string, int>>{
             {"a.tsv", 10}, {"b.tsv", 20}, {"c.tsv", 30}, {"d.tsv", 40}})
      folder.write(name, tileText(first));
  }

  // Numbers with gaps: a deleted tile's place 1 and 3, and d, which the order does not hold yet.
  void keepOrderWithGaps() {
    TilesetOrder order;
    // A name's index is its number. C.TSV differs from the file only in case, and gone.tsv has no
    // file in the folder.
    order.places = {"a.tsv", "", "C.TSV", "gone.tsv", "b.tsv"};
    folder.write("tileset.order", tilesetOrderText(order));
  }

  // The text must parse, since the result is dereferenced without a check.
  Quilt quiltOf(std::string_view text) { return *parseQuiltText(text).quilt; }

  TempFolder folder;
};

// Cell 2 0 is left out to stay empty, a.tsv is never used, and c.tsv is named in two spellings
// that must get one number.
constexpr std::string_view kQuilt =
    "quiltworks quilt 1\r\n"
    "size 3 2\r\n"
    "cell 0 0 r0 C.tsv\r\n"
    "cell 1 0 r90 b.tsv\r\n"
    "cell 0 1 m0 c.tsv\r\n"
    "cell 1 1 m270 d.tsv\r\n"
    "cell 2 1 r180 b.tsv\r\n"
    "end\r\n";

// The header is included twice so that a second inclusion must compile too. Cells are cast to
// unsigned long to match %lx whatever type uint32_t is.
constexpr const char* kPrintQuilt =
    "#include <stdio.h>\n"
    "#include \"forest.h\"\n"
    "#include \"forest.h\"\n"
    "int main(void) {\n"
    "  int x, y;\n"
    "  printf(\"%d %d %d\\n\", FOREST_WIDTH, FOREST_HEIGHT, FOREST_TILE_COUNT);\n"
    "  for (y = 0; y < FOREST_HEIGHT; ++y)\n"
    "    for (x = 0; x < FOREST_WIDTH; ++x) printf(\"%lx \", (unsigned long)forest_map[y][x]);\n"
    "  printf(\"\\n%d %d %d\\n\", forest_tiles[FOREST_TILE(forest_map[0][0])][1][2],\n"
    "         forest_tiles[FOREST_TILE(forest_map[0][1])][14][14],\n"
    "         forest_tiles[FOREST_TILE(forest_map[1][1])][0][3]);\n"
    "  for (x = 0; x < FOREST_TILE_COUNT; ++x) printf(\"%d \", forest_tiles[x][0][1]);\n"
    "  printf(\"\\n%d\\n\", (forest_map[1][1] & FOREST_FLIPPED_DIAGONALLY) != 0);\n"
    "  return 0;\n"
    "}\n";

// The cells hold the folder's numbers plus one, gaps and all: c is 2, b 4, and d, new, 5.
TEST_F(QuiltHeaders, TheMapHoldsTheKeptTilesetNumbersAndTheTilesTheQuiltUses) {
  keepOrderWithGaps();
  Files files(folder.path());
  const QuiltHeader header = quiltHeader(files, quiltOf(kQuilt), "FOREST", "forest", true);
  EXPECT_TRUE(header.orderChanged);
  // The place of gone.tsv is emptied, not closed up, so b.tsv keeps number 4; d.tsv goes on the
  // end.
  EXPECT_EQ(header.order.places,
            (std::vector<std::string>{"a.tsv", "", "c.tsv", "", "b.tsv", "d.tsv"}));
  EXPECT_THAT(header.text, HasSubstr("/* 1: not in the quilt */"));
  EXPECT_THAT(header.text, HasSubstr("/* 3: c.tsv */"));
  folder.write("forest.h", header.text);
  // The count 7 is six places plus the blank tile 0. Cell 1 0 is b turned by r90: 4 + 1 with the
  // horizontal and diagonal bits, a0000005. The pixel [1][2] of c is 30 + 2 + 2 = 34. In the
  // fourth line tiles 1, 2 and 4 print 0, being unused or gaps.
  const std::string expected =
      "3 2 7\n"
      "3 a0000005 0 80000003 20000006 c0000005 \n"
      "34 62 43\n"
      "0 0 0 31 0 21 41 \n"
      "1\n";
  EXPECT_EQ(testing::compileAndRun(folder, kPrintQuilt,
                                   {"-std=c99", "-Wall", "-Wextra", "-pedantic", "-Werror"}),
            expected);
  // The same program must also build as C++ without warnings and print the same.
  EXPECT_EQ(testing::compileAndRun(folder, kPrintQuilt, {"-Wall", "-Wextra", "-Werror"}, "c++",
                                   "main.cpp"),
            expected);
}

// For the quilt screen: the header beside the quilt, and the numbers it used kept for the
// folder's later exports; an order that holds them already is left as it is.
TEST_F(QuiltHeaders, WritingTheHeaderKeepsTheFoldersNumbers) {
  Files files(folder.path());
  writeQuiltHeader(files, quiltOf(kQuilt), "FOREST", "FOREST.h");
  // No order is kept yet, so the tiles are numbered by name: c is 2 and its cell 3, b is 1 and its
  // cell 2 plus flips.
  EXPECT_THAT(folder.read("FOREST.h"), HasSubstr("static const uint32_t forest_map[2][3] = {\n"
                                                 "    {         3, 0xA0000002,          0},"));
  Files again(folder.path());
  EXPECT_EQ(readTilesetOrder(again).places,
            (std::vector<std::string>{"a.tsv", "b.tsv", "c.tsv", "d.tsv"}));
  // Set back an hour, so that a rewrite would show even where file times are coarse. The time is
  // then read back, as the file system may round it.
  std::filesystem::last_write_time(
      folder / "tileset.order",
      std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  const auto kept = std::filesystem::last_write_time(folder / "tileset.order");
  writeQuiltHeader(again, quiltOf(kQuilt), "FOREST", "FOREST.h");
  EXPECT_EQ(std::filesystem::last_write_time(folder / "tileset.order"), kept);
}

TEST_F(QuiltHeaders, AnEmptyQuiltHasOnlyTheBlankTile) {
  Files files(folder.path());
  const QuiltHeader header =
      quiltHeader(files, quiltOf("quiltworks quilt 1\r\nsize 2 1\r\nend\r\n"), "E", "e", false);
  EXPECT_THAT(header.text, HasSubstr("#define E_TILE_COUNT 1\n"));
  // Rows come first in the array, so a quilt 2 wide and 1 high is [1][2].
  EXPECT_THAT(header.text, HasSubstr("e_map[1][2] = {\n    {0, 0}\n};"));
  EXPECT_THAT(header.text, ::testing::Not(HasSubstr("quiltworks_palette")));
}

// Prints the single row in decimal with commas only between cells, ready to be pasted in as
// Tiled's CSV data.
constexpr const char* kPrintCsv =
    "#include <stdio.h>\n"
    "#include \"level.h\"\n"
    "int main(void) {\n"
    "  int x;\n"
    "  for (x = 0; x < LEVEL_WIDTH; ++x)\n"
    "    printf(\"%lu%s\", (unsigned long)level_map[0][x], x + 1 < LEVEL_WIDTH ? \",\" : \"\");\n"
    "  return 0;\n"
    "}\n";

// Tiled's own renderer, given the header's cells as a map of the folder's tileset, draws each of
// the eight placements, and an empty cell, as the quilt shows them.
TEST_F(QuiltHeaders, TiledDrawsTheHeadersMapAsTheQuiltShowsIt) {
  // Nine cells wide: eight for the placements, and the last left empty.
  std::string text = "quiltworks quilt 1\r\nsize 9 1\r\n";
  const std::vector<std::string> placements = {"r0", "r90", "r180", "r270",
                                               "m0", "m90", "m180", "m270"};
  for (std::size_t x = 0; x < placements.size(); ++x)
    text += "cell " + std::to_string(x) + " 0 " + placements[x] + " b.tsv\r\n";
  const Quilt quilt = quiltOf(text + "end\r\n");
  Files files(folder.path());
  folder.write("level.h", quiltHeaderKeepingOrder(files, quilt, "LEVEL"));
  const std::string cells =
      testing::compileAndRun(folder, kPrintCsv, {"-std=c99", "-Wall", "-Werror"});
  writeTileSheet(readTileSheet(files, {}), folder / "tiles.png", folder / "tiles.tsx");
  // With firstgid 1 Tiled takes one off each cell value, which matches the one the header adds, so
  // the cells go in unchanged.
  folder.write("level.tmx",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" "
               "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"9\" height=\"1\" "
               "tilewidth=\"15\" tileheight=\"15\" infinite=\"0\">\n"
               " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
               " <layer id=\"1\" name=\"quilt\" width=\"9\" height=\"1\">\n"
               "  <data encoding=\"csv\">" +
                   cells + "</data>\n </layer>\n</map>\n");
  testing::ProgramSetting offscreen;
  // Lets the Qt program run where there is no display.
  offscreen.environment = {"QT_QPA_PLATFORM=offscreen"};
  const testing::ProgramResult drawn = testing::runCommand(
      folder.path(), {"timeout", "--kill-after=5", "20", "tmxrasterizer", "level.tmx", "level.png"},
      offscreen);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const testing::DecodedPng png = testing::readPng(folder / "level.png");
  // The comparison below steps four bytes a pixel, which holds only for RGBA.
  ASSERT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
  ASSERT_EQ(std::pair(png.width, png.height), std::pair(9 * 15, 15));
  const auto rgb = rgbPalette(defaultPalette());
  for (int cell = 0; cell < 9; ++cell) {
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 15; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * png.width + cell * 15 + x) * 4;
        const std::vector<int> shown(png.pixels.begin() + static_cast<long>(at),
                                     png.pixels.begin() + static_cast<long>(at) + 4);
        // An empty cell must come out fully transparent, not as a colour of the palette.
        std::vector<int> expected = {0, 0, 0, 0};
        if (cell < 8) {
          int sourceX = 0;
          int sourceY = 0;
          quilt.cell(cell, 0).placement.sourcePixel(x, y, 15, sourceX, sourceY);
          // Every cell uses b.tsv, whose pixels start at 20. In the r90 cell the top right pixel
          // (14, 0) comes from the tile's (0, 0), so it must show colour 20.
          const std::size_t colour = static_cast<std::size_t>(20 + sourceX + 2 * sourceY);
          expected = {rgb[colour * 3], rgb[colour * 3 + 1], rgb[colour * 3 + 2], 255};
        }
        ASSERT_EQ(shown, expected) << "cell " << cell << " at " << x << "," << y;
      }
    }
  }
}

// A tile that is gone fails by its name, as reading it does; one that is no .tsv file has no
// number. Neither writes anything.
TEST_F(QuiltHeaders, ATileWithoutANumberStopsTheHeader) {
  // The content is that of a proper tile, so only the file's name can keep it from having a
  // number.
  folder.write("sky.txt", tileText(1));
  Files files(folder.path());
  const Quilt gone = quiltOf("quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 r0 gone.tsv\r\nend\r\n");
  EXPECT_EQ(testing::failureOf([&] { writeQuiltHeader(files, gone, "Q", "q.h"); }), kFileNotFound);
  const Quilt text = quiltOf("quiltworks quilt 1\r\nsize 1 1\r\ncell 0 0 r0 sky.txt\r\nend\r\n");
  EXPECT_THROW(writeQuiltHeader(files, text, "Q", "q.h"), QuiltHeaderError);
  // Checked after both failures, so neither may have left a header or an order behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "q.h"));
  EXPECT_FALSE(std::filesystem::exists(folder / "tileset.order"));
}

}  // namespace
}  // namespace qw
