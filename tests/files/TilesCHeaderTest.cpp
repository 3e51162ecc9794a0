/*
 * Checks which tiles readHeaderTiles picks, in what order and under which identifiers, and that
 * the C header made from them compiles and holds the right numbers. The fixture sets up a folder
 * "tiles" with four files, to which tests add more files or a kept order before they read. Tiles
 * come either from a list of arguments or, when the list is empty, from the folder that Files has
 * entered. The last test follows the whole path: files, tiles, header text, and a small program
 * that prints values from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/TilesCHeader.h"
#include "files/TilesetOrder.h"
#include "platform/Failure.h"
#include "support/CompiledC.h"
#include "support/CountingTile.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

using testing::tileText;

std::vector<std::string> fileNamesOf(const std::vector<HeaderTile>& tiles) {
  std::vector<std::string> names;
  for (const HeaderTile& tile : tiles) names.push_back(tile.fileName);
  return names;
}

// Makes a new Files for each call, so the arguments are resolved from the top folder whatever an
// earlier call entered.
std::vector<HeaderTile> tilesIn(const TempFolder& folder, std::vector<std::string> arguments) {
  Files files(folder.path());
  return readHeaderTiles(files, arguments);
}

class HeaderTiles : public ::testing::Test {
 protected:
  HeaderTiles() {
    // The first letter sets the first cell: 67 for "Cave.tsv". Each step right adds 1 and each
    // step down adds 2, so both files that start with t hold the same pixels.
    for (const char* name : {"tile10.tsv", "tile2.tsv", "Cave.tsv", "grass.tsv"})
      folder.write(std::string("tiles/") + name, tileText(static_cast<int>(name[0])));
  }
  void keepOrder(const std::vector<std::string>& places) {
    TilesetOrder order;
    order.places = places;
    folder.write("tiles/tileset.order", tilesetOrderText(order));
  }

  TempFolder folder;
  // Members are initialised before the constructor's body runs, in the order they are declared:
  // the folder must come first, and "tiles" then exists when the body writes into it.
  const bool made = std::filesystem::create_directory(folder / "tiles");
};

// Without a kept order the numbers go in natural order; a kept one is followed, its gaps left
// out and the tiles it lacks after it; a tile that is no .tsv file comes after those, and one
// named twice is there once.
TEST_F(HeaderTiles, ComeInTheFoldersTilesetOrder) {
  folder.write("tiles/sky.txt", tileText(9));
  const std::vector<std::string> natural = {"Cave.tsv", "grass.tsv", "tile2.tsv", "tile10.tsv"};
  EXPECT_EQ(fileNamesOf(
                tilesIn(folder, {"tiles/tile10", "tiles/GRASS", "tiles/cave.tsv", "tiles/tile2"})),
            natural);
  // The empty place is a gap, gone.tsv has no file, and CAVE.TSV must match Cave.tsv despite its
  // case. The two tiles not named here follow in natural order.
  keepOrder({"tile10.tsv", "", "gone.tsv", "CAVE.TSV"});
  const std::vector<std::string> kept = {"tile10.tsv", "Cave.tsv", "grass.tsv", "tile2.tsv"};
  Files files(folder.path());
  files.enterFolder("tiles");
  EXPECT_EQ(fileNamesOf(readHeaderTiles(files, {})), kept);
  // sky.txt is named first but comes last, the two spellings of Cave give one tile, and grass is
  // absent because it was not asked for.
  const std::vector<std::string> chosen = {"tile10.tsv", "Cave.tsv", "tile2.tsv", "sky.txt"};
  EXPECT_EQ(fileNamesOf(tilesIn(folder, {"tiles/sky.txt", "tiles/TILE2", "tiles/cave",
                                         "Tiles/Cave.TSV", "tiles/tile10"})),
            chosen);
}

TEST_F(HeaderTiles, HoldTheirPixelsAndIdentifiersOfTheirOwn) {
  folder.write("tiles/cave.v2.tsv", tileText(200));
  const std::vector<HeaderTile> tiles = tilesIn(folder, {"tiles/cave.v2.tsv", "tiles/cave"});
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].identifier, "cave");
  EXPECT_EQ(tiles[1].identifier, "cave_2");
  // 200 + 3 columns + 2 for one row down makes 205, which shows that cave_2 belongs to
  // cave.v2.tsv.
  EXPECT_EQ(tiles[1].grid(3, 1), 205);
  EXPECT_EQ(tiles[0].grid(14, 14), 'C' + 14 + 28);
}

TEST_F(HeaderTiles, OfTwoFoldersOrAMissingOneAreRefused) {
  std::filesystem::create_directory(folder / "other");
  folder.write("other/rock.tsv", tileText(1));
  folder.write("top.tsv", tileText(1));
  EXPECT_THROW(tilesIn(folder, {"tiles/cave", "other/rock"}), TilesHeaderError);
  EXPECT_THROW(tilesIn(folder, {"top", "tiles/cave"}), TilesHeaderError);
  // Case, a leading "./" and a backslash are only other spellings of the same folder, so these
  // three are accepted.
  EXPECT_EQ(tilesIn(folder, {"TILES/cave", "./tiles/grass", "tiles\\tile2"}).size(), 3u);
  const std::vector<std::pair<std::vector<std::string>, std::string>> missing = {
      {{"tiles/cave", "tiles/absent"}, "tiles/absent.TSV"},
      {{"nowhere/cave"}, "nowhere/cave.TSV"},
  };
  for (const auto& [arguments, shown] : missing) {
    try {
      tilesIn(folder, arguments);
      ADD_FAILURE() << shown << " was read";
    } catch (const Failure& failure) {
      // The failure names the file as it was asked for, with .TSV added.
      EXPECT_EQ(failure.fileName(), shown);
      EXPECT_THAT(std::vector<int>({kFileNotFound, kPathNotFound}),
                  ::testing::Contains(failure.code()));
    }
  }
}

// Including the header twice proves its guard, since the second copy would otherwise define the
// tables again.
constexpr const char* kPrintTiles =
    "#include <stdio.h>\n"
    "#include \"tiles.h\"\n"
    "#include \"tiles.h\"\n"
    "int main(void) {\n"
    "  printf(\"%d %d %d\\n\", TILES_COUNT, (int)(sizeof tiles / sizeof tiles[0]), "
    "TILES_COUNT_2);\n"
    "  printf(\"%d %d %d\\n\", TILES_CAVE, TILES_TILE10, TILES_TILES_H_2);\n"
    "  printf(\"%d %d\\n\", tiles[TILES_CAVE][0][0], tiles[TILES_TILE10][14][13]);\n"
    "  printf(\"%d %d\\n\", tiles[TILES_COUNT_2][1][0], quiltworks_palette[9][2]);\n"
    "  return 0;\n"
    "}\n";

// Tiles whose constants would be the count's or the guard's take the next free name; the header
// compiles as C89 and as C++.
TEST_F(HeaderTiles, MakeAHeaderThatCompilesAsCAndCpp) {
  folder.write("tiles/count.tsv", tileText(100));
  folder.write("tiles/tiles_h.tsv", tileText(110));
  Files files(folder.path());
  files.enterFolder("tiles");
  const std::vector<HeaderTile> tiles = readHeaderTiles(files, {});
  const std::string text = tilesCHeaderText(tiles, "tiles", true);
  EXPECT_THAT(text,
              HasSubstr("#ifndef TILES_TILES_H\n#define TILES_TILES_H\n\n#define TILES_COUNT 6\n"));
  EXPECT_THAT(text, HasSubstr("static const unsigned char tiles[6][15][15] = {\n    /* 0: Cave.tsv "
                              "*/\n    {\n        { 67,  68,"));
  folder.write("tiles.h", text);
  // Cave, count, grass, tile2, tile10, tiles_h in natural order.
  const std::string expected = "6 6 1\n0 4 5\n67 157\n102 255\n";
  // TILES_COUNT_2 is the index of count.tsv, 1, as TILES_COUNT is taken by the number of tiles.
  // The table is indexed by tile, row and column: tile10 at [14][13] is 116 + 28 + 13 = 157, and
  // count at [1][0] is 100 + 2 = 102.
  EXPECT_EQ(testing::compileAndRun(folder, kPrintTiles,
                                   {"-std=c89", "-Wall", "-Wextra", "-pedantic", "-Werror"}),
            expected);
  EXPECT_EQ(testing::compileAndRun(folder, kPrintTiles,
                                   {"-Wall", "-Wextra", "-pedantic", "-Werror"}, "c++", "main.cpp"),
            expected);
}

}  // namespace
}  // namespace qw
