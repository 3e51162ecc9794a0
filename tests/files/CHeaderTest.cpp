/*
 * Checks the C header made from a tile, from the choice of identifier to the bytes a C program
 * reads out of it. The naming functions are tested on tables of names. The header text is checked
 * as a string, and is also written to a temporary folder, compiled together with a small program
 * and judged by what that program prints. One numbered grid serves these tests, and a second
 * function states by hand the bytes expected from it, so the conversion under test is not used to
 * check itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/CHeader.h"
#include "support/CompiledC.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

TEST(CHeader, DefaultIdentifiersAreTheTilesNameMadeValid) {
  // Letters turn lower case and every other byte that C does not allow becomes one underscore, so
  // "\xC9T\xC9" gives "_t_". The prefix "tile_" goes before a leading digit, a keyword of C or C++
  // and an empty name; a leading underscore needs none.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"CAVE", "cave"},     {"MY CAVE", "my_cave"},  {"A-B+C", "a_b_c"},
      {"Tile_9", "tile_9"}, {"1UP", "tile_1up"},     {"", "tile_"},
      {"INT", "tile_int"},  {"WHILE", "tile_while"}, {"CLASS", "tile_class"},
      {"NEW", "tile_new"},  {"\xC9T\xC9", "_t_"},    {"_X", "_x"},
  };
  for (const auto& [name, identifier] : table) {
    EXPECT_EQ(cIdentifierFor(name), identifier) << name;
    EXPECT_TRUE(isCIdentifier(cIdentifierFor(name))) << name;
  }
}

// Among the tiles of a folder, in the picker's order: the first of those that would share an
// identifier keeps it, each later one takes the first free suffix, never another tile's own.
TEST(CHeader, TilesOfAFolderGetIdentifiersOfTheirOwn) {
  // The list is deliberately out of order. "hero 1.tsv" sorts first and keeps hero_1; "hero-1.tsv"
  // would take hero_1_2, but that belongs to hero_1_2.tsv, so it gets hero_1_3.
  const std::vector<std::string> folder = {"hero_1_2.tsv", "Hero_1.TSV", "hero-1.tsv", "hero 1.tsv",
                                           "cave.tsv"};
  // The last two files are not in the folder list: "cave.v2.txt" counts as "cave" up to its first
  // dot and must give way to cave.tsv, hence cave_2.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"hero 1.tsv", "hero_1"},     {"hero-1.tsv", "hero_1_3"}, {"Hero_1.TSV", "hero_1_4"},
      {"hero_1_2.tsv", "hero_1_2"}, {"cave.tsv", "cave"},       {"cave.v2.txt", "cave_2"},
      {"int.tsv", "tile_int"},
  };
  for (const auto& [file, identifier] : table)
    EXPECT_EQ(cIdentifierAmong(file, folder), identifier) << file;
}

TEST(CHeader, OnlyCIdentifiersThatAreNoKeywordsAreTaken) {
  for (const char* valid : {"cave", "Cave", "_x", "x9", "tile_int", "Class", "INT"})
    EXPECT_TRUE(isCIdentifier(valid)) << valid;
  // C++ keywords are refused along with those of C. The comparison minds case, which is why
  // "Class" and "INT" pass above.
  for (const char* invalid : {"", "9x", "a-b", "a b", "int", "while", "static", "_Bool", "typeof",
                              "class", "namespace", "\xC3\xA9t\xC3\xA9"})
    EXPECT_FALSE(isCIdentifier(invalid)) << invalid;
}

// Cell (x, y) holds x + 15 y, but for cells that show how a colour is made a byte.
TileGrid numberedTile() {
  TileGrid tile;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) tile(x, y) = static_cast<float>(x + 15 * y);
  }
  // These cells cover a negative number, values above 255 and both sides of the wrap at 256. The
  // cells left alone reach at most 13 + 15 * 14 = 223, so they fit a byte unchanged.
  tile(0, 0) = -5;
  tile(1, 0) = 300;
  tile(2, 0) = 256;
  tile(3, 0) = 255;
  tile(14, 14) = 1000;
  return tile;
}

// What the screen shows for the numbered tile, written out by hand for the special cells.
int shownNumber(int x, int y) {
  // Negative numbers show as 0 and larger ones keep their remainder by 256: 300 gives 44, 256
  // gives 0, and 1000 gives 232.
  if (y == 0 && x <= 3) return std::vector<int>{0, 44, 0, 255}[static_cast<std::size_t>(x)];
  if (x == 14 && y == 14) return 1000 - 3 * 256;
  return x + 15 * y;
}

class CompiledHeader : public ::testing::Test {
 protected:
  TempFolder folder;

  std::string compileAndRun(const std::string& source, std::vector<std::string> flags) {
    return testing::compileAndRun(folder, source, std::move(flags));
  }
};

// Including the header twice fails to compile unless its guard works. The exit status turns
// nonzero if the array is not 15 * 15 = 225 bytes. Declarations stand at the top of the block so
// that the program is valid C89 too.
constexpr const char* kPrintArray =
    "#include <stdio.h>\n"
    "#include \"cave.h\"\n"
    "#include \"cave.h\"\n"
    "int main(void) {\n"
    "  int x, y;\n"
    "  for (y = 0; y < 15; ++y)\n"
    "    for (x = 0; x < 15; ++x) printf(\"%d\\n\", cave[y][x]);\n"
    "  return (int)(sizeof cave != 225);\n"
    "}\n";

TEST_F(CompiledHeader, CompilesWithWarningsAsErrorsAndHoldsTheTileRowByRow) {
  writeCHeader(folder / "cave.h", numberedTile(), "CAVE", "cave");
  std::ostringstream expected;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) expected << shownNumber(x, y) << '\n';
  }
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"-Wall", "-Werror"},
        std::vector<std::string>{"-std=c89", "-Wall", "-Wextra", "-pedantic", "-Werror"},
        std::vector<std::string>{"-std=c11", "-Wall", "-Wextra", "-pedantic", "-Werror"}}) {
    EXPECT_EQ(compileAndRun(kPrintArray, flags), expected.str()) << flags.front();
  }
}

// Two headers go into one program, and one included but unused warns of nothing.
TEST_F(CompiledHeader, HeadersOfTwoTilesGoTogetherAndAnUnusedOneIsNoWarning) {
  // The backslash keeps this source from holding a trigraph itself; the name still contains two
  // question marks and a slash. Each star, slash and question mark must come out as an underscore,
  // as the check of the file's start shows.
  const std::string name = "X*/ int oops; /* ?\?/";  // nothing of it may leave the comment
  writeCHeader(folder / "cave.h", numberedTile(), name, "cave");
  TileGrid grass;
  grass.fill(2);
  writeCHeader(folder / "grass.h", grass, "GRASS", cIdentifierFor("GRASS"));
  const std::string source =
      "#include <stdio.h>\n"
      "#include \"cave.h\"\n"
      "#include \"grass.h\"\n"
      "int main(void) { printf(\"%d %d\\n\", cave[0][1], grass[14][14]); return 0; }\n";
  EXPECT_EQ(compileAndRun(source, {"-Wall", "-Wextra", "-Werror"}), "44 2\n");
  EXPECT_EQ(compileAndRun("#include \"grass.h\"\nint main(void) { return 0; }\n",
                          {"-Wall", "-Wextra", "-Werror"}),
            "");
  EXPECT_THAT(folder.read("cave.h"),
              ::testing::StartsWith("/* The tile X__ int oops; __ ___ from"));
}

// The palette goes in before the guard's end, and nothing else changes; with it in two headers
// of one program it is there once.
TEST_F(CompiledHeader, ThePaletteIsAddedBesideTheTileAndIsThereOnceInAProgram) {
  const std::string plain = cHeaderText(numberedTile(), "CAVE", "cave");
  const std::string withPalette = cHeaderText(numberedTile(), "CAVE", "cave", true);
  const std::string end = "#endif\n";
  // The palette carries a guard of its own inside the tile's guard, hence the two #endif lines.
  // That inner guard is what lets two headers with palettes meet in one program.
  ASSERT_TRUE(withPalette.ends_with("};\n#endif\n\n" + end));
  EXPECT_EQ(withPalette.substr(0, plain.size() - end.size()),
            plain.substr(0, plain.size() - end.size()));
  writeCHeader(folder / "cave.h", numberedTile(), "CAVE", "cave", true);
  TileGrid grass;
  grass.fill(2);
  writeCHeader(folder / "grass.h", grass, "GRASS", "grass", true);
  const std::string source =
      "#include <stdio.h>\n"
      "#include \"cave.h\"\n"
      "#include \"grass.h\"\n"
      "int main(void) {\n"
      "  int i;\n"
      "  static const int shown[] = {0, 1, 6, 20, 32, 40, 255};\n"
      "  for (i = 0; i < 7; ++i) {\n"
      "    const unsigned char* rgb = quiltworks_palette[shown[i]];\n"
      "    printf(\"%d %d %d\\n\", rgb[0], rgb[1], rgb[2]);\n"
      "  }\n"
      "  printf(\"%d %d %d\\n\", (int)sizeof quiltworks_palette, cave[0][1], grass[0][0]);\n"
      "  return 0;\n"
      "}\n";
  // One line for each colour number in shown, then the totals: 256 colours of 3 bytes make 768,
  // cave[0][1] is 300 wrapped to 44, and grass is filled with 2.
  const std::string expected =
      "0 0 0\n0 0 170\n170 85 0\n56 56 56\n0 0 255\n255 0 0\n0 0 0\n768 44 2\n";
  EXPECT_EQ(compileAndRun(source, {"-std=c89", "-Wall", "-Wextra", "-pedantic", "-Werror"}),
            expected);
}

TEST(CHeader, NamesTheTileAndGuardsItsArray) {
  const std::string text = cHeaderText(numberedTile(), "CAVE", "cave");
  EXPECT_THAT(text, ::testing::StartsWith("/* The tile CAVE from Quiltworks"));
  EXPECT_THAT(text, ::testing::HasSubstr("#ifndef TILE_CAVE_H\n#define TILE_CAVE_H\n"));
  // Numbers are padded to three columns; the row starts with the four special cells, followed by
  // the plain 4.
  EXPECT_THAT(text, ::testing::HasSubstr("static const unsigned char cave[15][15] = {\n"
                                         "    {  0,  44,   0, 255,   4,"));
  EXPECT_THAT(text, ::testing::EndsWith("};\n\n#endif\n"));
}

}  // namespace
}  // namespace qw
