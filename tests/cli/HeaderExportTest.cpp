/*
 * Checks the exports of tiles, folders and quilts as C headers and of the palette as a palette
 * file, from the options to the files on disk. Small helpers run an export in a temporary folder
 * and turn its ending into a status and an error text for the tests to compare. Success is shown
 * by a piece of the written text, and failure by a snapshot of the folder that must be the same
 * before and after. The last test runs the whole program instead of calling the export functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/HeaderExport.h"
#include "cli/PaletteExport.h"
#include "files/PaletteFile.h"
#include "files/TilesetOrder.h"
#include "support/CountingTile.h"
#include "support/LineCount.h"
#include "support/OptionChecks.h"
#include "support/ProgramRun.h"
#include "support/RunEnding.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::TempFolder;

using testing::tileText;

struct Outcome {
  int status = -1;
  std::string errors;
};

// Runs exportHeader with the folder as its base. The options after the header's path stay at
// std::nullopt and false; --name and --palette are tried in the test of the program at the end.
Outcome headerIn(const TempFolder& folder, std::vector<std::string> arguments,
                 const std::string& header = "out.h") {
  const auto [status, errors] = testing::endingOf([&] {
    exportHeader({header, std::nullopt, false}, arguments, folder.path());
  });
  return {status, errors};
}

Outcome paletteIn(const TempFolder& folder, const std::string& file) {
  const auto [status, errors] = testing::endingOf([&] { exportPalette(file, folder.path()); });
  return {status, errors};
}

// Every file under the folder with its bytes, to show that nothing changed.
std::map<std::string, std::string> contentsOf(const TempFolder& folder) {
  // The map is sorted by name, so two snapshots compare equal whatever order the iterator visits
  // the files in.
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
    // Links are asked about first, because is_regular_file follows them and would record the
    // target's bytes, hiding a link that was replaced by a file.
    if (entry.is_symlink()) {
      contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      contents[name] = folder.read(name);
    } else {
      contents[name] = "folder";
    }
  }
  return contents;
}

TEST(HeaderOptions, TheTilesArgumentsStayApartAndThePaletteGoesWithEitherExport) {
  // --palette takes no value, so "rock" after it stays a tile, and "my cave" keeps its blank as
  // one argument.
  const ProgramOptions c = testing::parsed({"--export-c", "h.h", "my cave", "--palette", "rock"});
  ASSERT_TRUE(c.exportC);
  EXPECT_TRUE(c.exportC->palette);
  EXPECT_EQ(c.arguments, (std::vector<std::string>{"my cave", "rock"}));
  EXPECT_FALSE(testing::parsed({"--export-c", "h.h", "cave"}).exportC->palette);
  EXPECT_EQ(testing::parsed({"--export-palette", "VGA.GPL"}).exportPalette, "VGA.GPL");
}

TEST(HeaderOptions, BadCombinationsAreNamed) {
  // Each row pairs a command line with a text its refusal must hold. The value "gpl" is refused
  // because without a dot it has no ending.
  const testing::Refusals table = {
      {{"--palette", "t"}, "--palette needs --export-c"},
      {{"--export-png", "t.png", "--palette", "t"}, "--palette needs --export-c"},
      {{"--export-c", "t.h", "--palette", "--palette", "t"}, "--palette given twice"},
      {{"--export-palette"}, "--export-palette needs a value"},
      {{"--export-palette", "p.txt"},
       "--export-palette takes a name ending in .gpl, .pal, .hex or .act, not \"p.txt\""},
      {{"--export-palette", "gpl"}, "not \"gpl\""},
      {{"--export-palette", "p.gpl", "cave"}, "--export-palette takes no TILE"},
      {{"--export-palette", "a.gpl", "--export-palette", "b.gpl"}, "--export-palette given twice"},
      {{"--export-c", "t.h", "--export-palette", "p.gpl", "t"},
       "--export-palette does not go with --export-c"},
      {{"--export-palette", "p.hex", "--headless"}, "--headless does not go with --export-palette"},
  };
  testing::expectRefused(table);
}

class HeaderExports : public ::testing::Test {
 protected:
  HeaderExports() {
    std::filesystem::create_directory(folder / "levels");
    // Index 7 is the letter after "levels/", so the three tiles are made from different values.
    for (const char* tile : {"levels/a.tsv", "levels/b.tsv", "levels/c.tsv"})
      folder.write(tile, tileText(tile[7]));
    // A tile beside a folder of its name.
    folder.write("B.TSV", tileText(1));
    // The tile in the folder b is made from 2 and B.TSV from 1, so the first value in a header
    // tells which of them was taken.
    std::filesystem::create_directory(folder / "b");
    folder.write("b/inner.tsv", tileText(2));
    folder.write("levels/forest.quilt",
                 "quiltworks quilt 1\r\nsize 2 1\r\ncell 0 0 r90 C.TSV\r\ncell 1 0 m0 a.tsv\r\n"
                 "end\r\n");
  }

  TempFolder folder;
};

// What each argument asks for: one tile keeps its header of one array, several tiles and a
// folder make one array of them named after the header, a quilt its map. A tile is taken before
// a folder of its name, unless the name ends in a separator.
TEST_F(HeaderExports, EachKindOfArgumentGetsItsHeader) {
  // For several tiles the names come from the header: Level-1.h gives level_1. TWO_A is 0 although
  // levels/c is given first, since the tiles are numbered in the folder's order, not the
  // arguments'. In forest_map the size 2 1 becomes [1][2], rows first. The low digits are the
  // tile's place counted from 1, so c.tsv is 3 and a.tsv is 1 while b.tsv, in no cell, still takes
  // up 2; the high bits carry r90 and m0.
  const std::vector<std::tuple<std::vector<std::string>, std::string, std::string>> table = {
      {{"levels/b"}, "b.h", "static const unsigned char b[15][15] = {"},
      {{"levels/c", "levels/A.TSV"}, "two.h", "#define TWO_COUNT 2\n\nenum {\n    TWO_A = 0,"},
      {{"levels"}, "Level-1.h", "static const unsigned char level_1[3][15][15]"},
      {{"levels/"}, "all.h", "    ALL_B = 1,\n"},
      {{"b"}, "beside.h", "static const unsigned char b[15][15] = {\n    {  1,"},
      {{"b/"}, "inside.h", "#define INSIDE_COUNT 1\n"},
      {{"levels/forest.quilt"},
       "map.h",
       "static const uint32_t forest_map[1][2] = {\n"
       "    {0xA0000003, 0x80000001}\n};"},
  };
  for (const auto& [arguments, header, holds] : table) {
    const Outcome run = headerIn(folder, arguments, header);
    EXPECT_EQ(run.status, 0) << header << ": " << run.errors;
    EXPECT_THAT(folder.read(header), HasSubstr(holds)) << header;
  }
}

TEST_F(HeaderExports, AQuiltsHeaderKeepsTheFoldersNumbers) {
  ASSERT_EQ(headerIn(folder, {"levels/FOREST.QUILT"}).status, 0);
  // A new Files reads the order back from levels, where the fixture wrote none. These places count
  // from 0, so a.tsv at place 0 is the 1 in forest_map and c.tsv at place 2 is the 3.
  Files files(folder / "levels");
  EXPECT_EQ(readTilesetOrder(files).places, (std::vector<std::string>{"a.tsv", "b.tsv", "c.tsv"}));
}

// Whatever fails writes nothing: one line, status 1 for what cannot be read or written, 2 for
// what would replace the user's work or cannot be asked for.
TEST_F(HeaderExports, FailuresAreOneLineAndChangeNothing) {
  std::filesystem::create_directory(folder / "empty");
  std::filesystem::create_directory(folder / "broken");
  folder.write("broken/a.tsv", tileText(0));
  folder.write("broken/tileset.order", "not an order\r\n");
  folder.write("broken/broken.quilt",
               "quiltworks quilt 1\r\nsize 2 1\r\ncell 0 0 r0 a.tsv\r\nend\r\n");
  folder.write("levels/gone.quilt",
               "quiltworks quilt 1\r\nsize 2 1\r\ncell 1 0 r0 x.tsv\r\nend\r\n");
  folder.write("levels/bad.quilt", "quiltworks quilt 1\r\nsize 0 1\r\nend\r\n");
  folder.write("top.tsv", tileText(1));
  // A missing file gives 53, a missing folder on the way to it 76. The "would replace" rows aim
  // the header at a quilt, an order or a tile, in another case too, and also at files the export
  // does not read, such as bad.quilt and top.tsv.
  const std::vector<std::tuple<std::vector<std::string>, std::string, int, std::string>> table = {
      {{"levels/absent.quilt"},
       "out.h",
       1,
       "quiltworks: opening levels/absent.quilt: File not found (53)\n"},
      {{"nowhere/f.quilt"},
       "out.h",
       1,
       "quiltworks: reading nowhere/f.quilt: Path not found (76)\n"},
      {{"levels/bad.quilt"}, "out.h", 1, "quiltworks: opening levels/bad.quilt: line 2: "},
      {{"levels/gone.quilt"},
       "out.h",
       1,
       "quiltworks: opening levels/x.tsv: File not found (53)\n"},
      {{"broken/broken.quilt"},
       "out.h",
       1,
       "quiltworks: reading broken/tileset.order: line 1: not a tileset order\n"},
      {{"broken"}, "out.h", 1, "quiltworks: reading broken/tileset.order: line 1: "},
      {{"broken/a", "broken/a"}, "out.h", 1, "quiltworks: reading broken/tileset.order: line 1: "},
      {{"empty"}, "out.h", 1, "quiltworks: no tiles in empty\n"},
      {{"levels/a", "levels/zz"},
       "out.h",
       1,
       "quiltworks: opening levels/zz.TSV: File not found (53)\n"},
      {{"levels/a", "top"},
       "out.h",
       2,
       "quiltworks: the tiles levels/a.TSV and top.TSV lie in two"},
      {{"levels", "top"}, "out.h", 2, "quiltworks: --export-c takes a QUILT or a FOLDER alone"},
      {{"top", "levels/forest.quilt"}, "out.h", 2, "takes a QUILT or a FOLDER alone"},
      {{"levels/forest.quilt"},
       "levels/Forest.Quilt",
       2,
       "quiltworks: the header levels/Forest.Quilt would replace"},
      {{"levels/forest.quilt"}, "levels/bad.quilt", 2, "would replace"},
      {{"levels/forest.quilt"}, "broken/TILESET.ORDER", 2, "would replace"},
      {{"levels"}, "levels/B.tsv", 2, "would replace"},
      {{"levels/a", "levels/b"}, "top.tsv", 2, "would replace"},
      {{"levels/forest.quilt"},
       "no/out.h",
       1,
       "quiltworks: writing no/out.h: Path not found (76)\n"},
  };
  // Taken once and compared after every row, so a file left behind fails the row that left it. In
  // the last row the quilt is good and only the header cannot be written; the comparison then also
  // shows that no tileset.order stayed in levels.
  const auto before = contentsOf(folder);
  for (const auto& [arguments, header, status, message] : table) {
    const Outcome run = headerIn(folder, arguments, header);
    EXPECT_EQ(run.status, status) << arguments.front() << " to " << header;
    EXPECT_THAT(run.errors, HasSubstr(message)) << arguments.front() << " to " << header;
    EXPECT_EQ(testing::lines(run.errors), 1) << run.errors;
    EXPECT_EQ(contentsOf(folder), before) << arguments.front() << " to " << header;
  }
}

TEST(PaletteExport, WritesTheFormatOfTheNameAndNeverATile) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileText(0));
  // The link's name has an allowed ending but leads to a tile, so judging by the name alone would
  // let the palette overwrite CAVE.TSV.
  std::filesystem::create_symlink("CAVE.TSV", folder / "link.gpl");
  ASSERT_EQ(paletteIn(folder, "vga.ACT").status, 0);
  EXPECT_EQ(folder.read("vga.ACT"), paletteFileBytes(PaletteFormat::kPhotoshop));
  const auto before = contentsOf(folder);
  const Outcome linked = paletteIn(folder, "link.gpl");
  EXPECT_EQ(linked.status, 2);
  EXPECT_EQ(linked.errors, "quiltworks: the palette link.gpl would replace a tile\n");
  const Outcome nowhere = paletteIn(folder, "no/p.hex");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_EQ(nowhere.errors, "quiltworks: writing no/p.hex: Path not found (76)\n");
  EXPECT_EQ(contentsOf(folder), before);
}

// The program itself, as a user runs it.
TEST(HeaderExportProgram, WritesTheQuiltsHeaderAndThePalette) {
  TempFolder folder;
  folder.write("a.tsv", tileText(5));
  folder.write("map.quilt", "quiltworks quilt 1\r\nsize 1 1\r\ncell 0 0 r0 a.tsv\r\nend\r\n");
  // --name takes the place of the quilt's name, so the map is level_map, where forest.quilt
  // without it gave forest_map. The cell is r0 and names the folder's first tile, which leaves a
  // plain 1.
  const testing::ProgramResult header = testing::runProgram(
      folder, {"--export-c", "map.h", "--palette", "--name", "level", "map.quilt"});
  EXPECT_EQ(header.status, 0) << header.err;
  EXPECT_THAT(folder.read("map.h"),
              HasSubstr("static const uint32_t level_map[1][1] = {\n    {1}\n};"));
  EXPECT_THAT(folder.read("map.h"),
              HasSubstr("static const unsigned char quiltworks_palette[256][3]"));
  const testing::ProgramResult palette =
      testing::runProgram(folder, {"--export-palette", "vga.pal"});
  EXPECT_EQ(palette.status, 0) << palette.err;
  EXPECT_EQ(folder.read("vga.pal"), paletteFileBytes(PaletteFormat::kJasc));
  const testing::ProgramResult unknown =
      testing::runProgram(folder, {"--export-palette", "vga.png"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_THAT(unknown.err, HasSubstr("--export-palette takes a name ending in"));
}

}  // namespace
}  // namespace qw
