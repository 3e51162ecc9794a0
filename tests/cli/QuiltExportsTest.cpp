// --export-png and --export-tmx of a quilt file, and Tiled's own rendering of the map.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/PngExport.h"
#include "cli/QuiltExports.h"
#include "support/FolderNames.h"
#include "support/OptionChecks.h"
#include "support/PngReadBack.h"
#include "support/ProgramRun.h"
#include "support/RunEnding.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using ::testing::HasSubstr;
using testing::namesIn;
using testing::TempFolder;

// A tile of the function's colour at each (x, y); CR LF line ends.
template <typename Colour>
std::string tileText(Colour colour) {
  // A row is 15 numbers with a comma before each but the first, so no comma trails before the CR
  // LF.
  std::string text;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) text += (x ? "," : "") + std::to_string(colour(x, y));
    text += "\r\n";
  }
  return text;
}

// Puts together the file text line by line: the format line, the size in cells, one cell line per
// string and the closing end. A cell is written unchecked as "x y placement tile", which lets
// FailuresWriteNothingAndSayWhy pass a tile name that leads nowhere.
std::string quiltText(int width, int height, const std::vector<std::string>& cells) {
  std::string text =
      "quiltworks quilt 1\r\nsize " + std::to_string(width) + " " + std::to_string(height) + "\r\n";
  for (const std::string& cell : cells) text += "cell " + cell + "\r\n";
  return text + "end\r\n";
}

// Two tiles that no turn or mirror leaves as they were, and one of many colours: black as
// colour 0 and as the other indices of the same colour (16, 248), and white as 15 and 31.
void writeTiles(const TempFolder& folder) {
  // The block of 40 in the corner is 3 wide and 7 high, so a turn or mirror moves or reshapes it.
  // Elsewhere the colour is x + 2 * y, at most 14 + 28 = 42, which steps differently along rows
  // and columns.
  folder.write("arrow.tsv", tileText([](int x, int y) { return x < 3 && y < 7 ? 40 : x + 2 * y; }));
  // The diagonal is 0, the half right of it 14 and the half below it 200. Swapping x and y
  // therefore exchanges 14 and 200 and cannot pass unnoticed.
  folder.write("Split.tsv", tileText([](int x, int y) { return x == y ? 0 : x > y ? 14 : 200; }));
  // The seven colours run along a row and shift by three places per row: (0, 0) takes index 0,
  // colour 16, and (0, 1) takes index 3, colour 15.
  folder.write("blacks.tsv", tileText([](int x, int y) {
                 constexpr int kColours[] = {16, 248, 0, 15, 31, 7, 100};
                 return kColours[(x + 3 * y) % 7];
               }));
}

// Every placement of one tile, two others, and empty cells, a cell naming a tile in another case.
std::string everyPlacementQuilt() {
  // Eleven of the 15 cells are filled; (4, 0), (4, 1), (1, 2) and (3, 2) stay empty, so empty
  // cells lie both at the right edge and between tiles. At 15 pixels a cell the picture is 75 by
  // 45.
  return quiltText(
      5, 3,
      {"0 0 r0 arrow.tsv", "1 0 r90 arrow.tsv", "2 0 r180 arrow.tsv", "3 0 r270 arrow.tsv",
       "0 1 m0 arrow.tsv", "1 1 m90 arrow.tsv", "2 1 m180 ARROW.TSV", "3 1 m270 arrow.tsv",
       "0 2 m90 Split.tsv", "2 2 r0 blacks.tsv", "4 2 r270 blacks.tsv"});
}

// How one export ended: the tests expect 0 for success, 1 for a failure while reading or writing,
// and 2 for a request that is refused.
struct Outcome {
  int status = -1;
  std::string errors;
};

// Runs the picture export inside endingOf, so a failing export comes back as a status and its
// message and the test can go on to look at the folder.
Outcome pictureOf(const TempFolder& folder, std::string_view quilt, PngExportOptions options) {
  const auto [status, errors] =
      testing::endingOf([&] { exportQuiltPicture(options, quilt, folder.path()); });
  return {status, errors};
}

// The counterpart of pictureOf for the map; `map` is the name of the .tmx file, from which the
// export derives the names of the tileset and the sheet.
Outcome mapOf(const TempFolder& folder, std::string_view quilt, const std::string& map) {
  const auto [status, errors] =
      testing::endingOf([&] { exportQuiltMap(map, quilt, folder.path()); });
  return {status, errors};
}

// In a PNG a chunk's data follows its four-letter type directly, hence type + 4. The chunk may
// hold fewer than 256 entries, and then the result runs on into the bytes after it, so compare
// just the leading ones. An empty result means the picture has no such chunk.
std::string transparencyOf(const std::string& png) {
  const std::size_t type = png.find("tRNS");
  return type == std::string::npos ? std::string() : png.substr(type + 4, 256);
}

TEST(QuiltExportOptions, TheMapNeedsAQuiltAndGoesWithNoOtherExport) {
  EXPECT_EQ(testing::parsed({"--export-tmx", "town.tmx", "town.quilt"}).exportTmx, "town.tmx");
  testing::expectRefused({
      {{"--export-tmx", "town.tmx"}, "needs a QUILT"},
      {{"--export-tmx", "town.tmx", "grass.tsv"}, "needs a QUILT"},
      {{"--export-tmx", "a.tmx", "--export-png", "a.png", "q.quilt"}, "does not go with"},
      {{"--export-tmx", "a.tmx", "--headless", "q.quilt"}, "does not go with"},
      {{"--export-tmx", "a.tmx", "--export-tmx", "b.tmx", "q.quilt"}, "given twice"},
  });
}

// The same quilt is exported twice, before and after the folder gets a tileset.order, so the order
// file alone accounts for the difference.
TEST(QuiltExports, ThePictureHasTheFoldersTransparentColourForEmptyCells) {
  const TempFolder folder;
  writeTiles(folder);
  // Two cells wide with the second left empty: pixel 20 of the first row lies in the empty cell,
  // pixel 1 in the tile.
  folder.write("q.quilt", quiltText(2, 1, {"0 0 r0 Split.tsv"}));
  ASSERT_EQ(pictureOf(folder, "q.quilt", {"plain.png"}).status, 0);
  EXPECT_EQ(transparencyOf(folder.read("plain.png")), "");
  const testing::DecodedPng plain = testing::readPng(folder / "plain.png");
  ASSERT_EQ(plain.width, 30);
  EXPECT_EQ(plain.pixels[20], 0);  // the empty cell

  // An order file without places still counts: it sets the transparent colour and numbers no tile.
  folder.write("tileset.order", "quiltworks tileset 1\r\nplaces 0\r\ntransparent 9\r\nend\r\n");
  ASSERT_EQ(pictureOf(folder, "q.quilt", {"clear.png"}).status, 0);
  const std::string alphas = transparencyOf(folder.read("clear.png"));
  // Palette entries 0 to 8 are opaque and entry 9 is clear. The length 10 is needed because a
  // string made from the bare literal would end before its zero byte.
  EXPECT_EQ(alphas.substr(0, 10), std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x00", 10));
  const testing::DecodedPng clear = testing::readPng(folder / "clear.png");
  EXPECT_EQ(clear.pixels[20], 9);
  EXPECT_EQ(clear.pixels[1], 14);  // the tile's own pixels as they are
}

// Three ways for a quilt to fail: a tile that is not there, a cell beyond the size, and no quilt
// file at all. Both exports must report each of them alike.
TEST(QuiltExports, FailuresWriteNothingAndSayWhy) {
  const TempFolder folder;
  writeTiles(folder);
  // Cell 1 2 is inside the quilt and well formed, so the fault shows up when the tile is looked
  // for, after arrow.tsv has been named correctly.
  folder.write("gone.quilt", quiltText(3, 3, {"0 0 r0 arrow.tsv", "1 2 r0 gone.tsv"}));
  folder.write("bad.quilt", "quiltworks quilt 1\r\nsize 3 3\r\ncell 7 0 r0 arrow.tsv\r\nend\r\n");
  folder.write("out.tmx", "old map");
  // Taken after the setup, so it includes out.tmx. It holds names without contents, which is why
  // the old map's text is compared separately at the end.
  const std::vector<std::string> before = namesIn(folder.path());
  struct Case {
    const char* quilt;
    const char* says;
  };
  for (const Case& failing : {Case{"gone.quilt", "cell 1 2 names gone.tsv"},
                              Case{"bad.quilt", "bad.quilt: line 3: a cell outside the quilt"},
                              Case{"none.quilt", "reading none.quilt: File not found (53)"}}) {
    // Both exports have run by the time the loop body sees the first outcome.
    for (const Outcome& outcome :
         {pictureOf(folder, failing.quilt, {"out.png"}), mapOf(folder, failing.quilt, "out.tmx")}) {
      EXPECT_EQ(outcome.status, 1) << failing.quilt;
      EXPECT_THAT(outcome.errors, HasSubstr(failing.says));
    }
  }
  EXPECT_EQ(namesIn(folder.path()), before);
  EXPECT_EQ(folder.read("out.tmx"), "old map");
}

// The map, its tileset and sheet land together, or none of them: a sheet that cannot be written
// (a folder stands in its place) leaves the old map as it was and no new tileset.
TEST(QuiltExports, TheMapItsTilesetAndSheetAreWrittenTogetherOrNotAtAll) {
  const TempFolder folder;
  writeTiles(folder);
  folder.write("q.quilt", everyPlacementQuilt());
  folder.write("out.tmx", "old map");
  // The inner folder keeps out-tiles.png from being empty, so a plain remove could not clear it
  // out of the way either.
  std::filesystem::create_directories(folder / "out-tiles.png" / "inside");
  const Outcome failed = mapOf(folder, "q.quilt", "out.tmx");
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.errors, HasSubstr("writing out-tiles.png"));
  EXPECT_EQ(folder.read("out.tmx"), "old map");
  EXPECT_FALSE(std::filesystem::exists(folder / "out-tiles.tsx"));
  // The kept tile numbers belong to the same set of files: numbers saved for a map that was not
  // written would bind later exports to it.
  EXPECT_FALSE(std::filesystem::exists(folder / "tileset.order"));

  // With the obstacle gone the same call succeeds, which shows that the folder was the cause of
  // the failure and that nothing left behind gets in the way.
  std::filesystem::remove_all(folder / "out-tiles.png");
  ASSERT_EQ(mapOf(folder, "q.quilt", "out.tmx").status, 0);
  EXPECT_THAT(folder.read("out.tmx"), HasSubstr("source=\"out-tiles.tsx\""));
  EXPECT_THAT(folder.read("out-tiles.tsx"), HasSubstr("source=\"out-tiles.png\""));
  EXPECT_THAT(folder.read("tileset.order"), HasSubstr("place 0 arrow.tsv"));  // numbers kept
}

TEST(QuiltExports, NeverReplaceATileOrTheQuilt) {
  const TempFolder folder;
  writeTiles(folder);
  folder.write("q.quilt", quiltText(1, 1, {"0 0 r0 arrow.tsv"}));
  // The map link.tmx brings a sheet called link-tiles.png, and here that name leads to a tile. The
  // check has to cover the derived names as well as the one the user gives.
  std::filesystem::create_symlink("arrow.tsv", folder / "link-tiles.png");
  // A hard link shares no name with the quilt, so comparing names cannot find it; the two have to
  // be recognised as one file.
  std::filesystem::create_hard_link(folder / "q.quilt", folder / "same.png");
  const std::string arrow = folder.read("arrow.tsv");
  // In turn: a tile in another case, the quilt in another case, the hard link to the quilt, a map
  // named like Split.tsv, and a map whose sheet is the link to arrow.tsv.
  for (const Outcome& outcome :
       {pictureOf(folder, "q.quilt", {"ARROW.TSV"}), pictureOf(folder, "q.quilt", {"Q.quilt"}),
        pictureOf(folder, "q.quilt", {"same.png"}), mapOf(folder, "q.quilt", "split.tsv"),
        mapOf(folder, "q.quilt", "link.tmx")}) {
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.errors, HasSubstr("would replace a tile or the quilt"));
  }
  EXPECT_EQ(folder.read("arrow.tsv"), arrow);
  EXPECT_EQ(folder.read("same.png"), folder.read("q.quilt"));
  EXPECT_FALSE(std::filesystem::exists(folder / "link.tmx"));
  EXPECT_EQ(pictureOf(folder, "q.quilt", {"big.png", 2, 1}).status, 2);  // no --repeat for quilts
}

TEST(QuiltExports, AQuiltInAnotherFolderTakesItsTilesFromThere) {
  const TempFolder folder;
  std::filesystem::create_directories(folder / "Maps");
  writeTiles(folder);
  // Moved rather than copied: looking for the tile in the folder the export runs in would fail.
  // The picture town.png still goes to that folder, not to Maps.
  std::filesystem::rename(folder / "arrow.tsv", folder / "Maps" / "arrow.tsv");
  folder.write("Maps/town.quilt", quiltText(1, 1, {"0 0 r0 arrow.tsv"}));
  ASSERT_EQ(pictureOf(folder, "maps/TOWN.quilt", {"town.png"}).errors, "");
  EXPECT_EQ(testing::readPng(folder / "town.png").pixels[0], 40);
}

// Tiled's own renderer draws the map as the picture export draws the quilt, pixel for pixel.
// Without a transparent colour the empty cells are drawn on the map's background colour, as
// Tiled shows it; a fully transparent pixel is the same whatever its colour.
std::vector<png_byte> seenAsTiledShowsIt(const testing::RgbaPicture& picture,
                                         const std::string& map) {
  std::vector<png_byte> seen = picture.pixels;
  // The map text itself says whether Tiled paints a black background, so the same rule serves maps
  // with and without a transparent colour.
  const bool black = map.find("backgroundcolor=\"#000000\"") != std::string::npos;
  // Four bytes a pixel, alpha last. A clear pixel FF 00 FF 00 becomes 00 00 00 00, or 00 00 00 FF
  // on a black background; pixels with any other alpha stay as they are.
  for (std::size_t at = 0; at < seen.size(); at += 4) {
    if (seen[at + 3] != 0) continue;
    seen[at] = seen[at + 1] = seen[at + 2] = 0;
    if (black) seen[at + 3] = 0xFF;
  }
  return seen;
}

// Names the first differing pixel for the failure message. Both vectors must hold whole RGBA
// pixels, as four bytes are compared at a time. At width 75, byte 304 is pixel 76 and reads "first
// at 1,1". If the shared part is equal, the answer is "none" or "in size".
std::string firstDifference(const std::vector<png_byte>& a, const std::vector<png_byte>& b,
                            int width) {
  for (std::size_t at = 0; at < std::min(a.size(), b.size()); at += 4) {
    if (!std::equal(a.begin() + at, a.begin() + at + 4, b.begin() + at)) {
      const auto pixel = static_cast<int>(at / 4);
      return "first at " + std::to_string(pixel % width) + "," + std::to_string(pixel / width);
    }
  }
  return a.size() == b.size() ? "none" : "in size";
}

TEST(QuiltExports, TiledsRasterizerDrawsTheMapAsThePictureIs) {
  // Qt's offscreen platform lets the program run on a machine without a display.
  const testing::ProgramSetting offscreen{.environment = {"QT_QPA_PLATFORM=offscreen"}};
  constexpr int kNotFound = 127;  // timeout's status for a program it cannot find
  const testing::ProgramResult found = testing::runCommand(
      ".", {"timeout", "--kill-after=5", "30", "tmxrasterizer", "--version"}, offscreen);
  // Just the missing program skips the test. Any other bad status goes on, and the rendering below
  // then fails with the program's own error text.
  if (found.status == kNotFound)
    GTEST_SKIP() << "tmxrasterizer (Debian's package tiled) is not installed";
  struct Case {
    const char* name;
    const char* order;  // the folder's kept tileset order, or none
  };
  // Colour 0 shares its black with 16 and 248, which tells transparency by index from transparency
  // by colour value; 100 occurs in blacks.tsv alone. The last case leaves place 0 empty, puts
  // Split before arrow and gives blacks.tsv no place.
  const Case cases[] = {
      {"no transparent colour", nullptr},
      {"black transparent (shared by 16 and 248)",
       "quiltworks tileset 1\r\nplaces 0\r\ntransparent 0\r\nend\r\n"},
      {"a colour of its own transparent",
       "quiltworks tileset 1\r\nplaces 0\r\ntransparent 100\r\nend\r\n"},
      {"kept numbers with an empty place first, out of natural order",
       "quiltworks tileset 1\r\nplaces 3\r\nplace 1 Split.tsv\r\nplace 2 arrow.tsv\r\nend\r\n"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // A new folder for each case, because exporting a map leaves a tileset.order that would
    // otherwise carry over into the next one.
    const TempFolder folder;
    writeTiles(folder);
    folder.write("q.quilt", everyPlacementQuilt());
    if (each.order != nullptr) folder.write("tileset.order", each.order);
    // The picture comes first, so it sees the case's own order file and not one the map export has
    // written.
    ASSERT_EQ(pictureOf(folder, "q.quilt", {"q.png"}).errors, "");
    ASSERT_EQ(mapOf(folder, "q.quilt", "q.tmx").errors, "");
    const testing::ProgramResult rendered = testing::runCommand(
        folder.path(), {"timeout", "--kill-after=5", "60", "tmxrasterizer", "q.tmx", "r.png"},
        offscreen);
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    const testing::RgbaPicture ours = testing::readRgba(folder / "q.png");
    const testing::RgbaPicture tiled = testing::readRgba(folder / "r.png");
    // 5 * 15 by 3 * 15 pixels. The sizes must agree before the pixels are compared, since
    // firstDifference turns positions into coordinates with one width for both.
    ASSERT_EQ(ours.width, 75);
    ASSERT_EQ(ours.height, 45);
    ASSERT_EQ(tiled.width, ours.width);
    ASSERT_EQ(tiled.height, ours.height);
    const std::string map = folder.read("q.tmx");
    const std::vector<png_byte> expected = seenAsTiledShowsIt(ours, map);
    const std::vector<png_byte> got = seenAsTiledShowsIt(tiled, map);
    // The vectors hold 75 * 45 * 4 = 13500 bytes, so the message gives a position in place of
    // their contents.
    EXPECT_TRUE(expected == got) << "the pictures differ, " << firstDifference(expected, got, 75);
  }
}

}  // namespace
}  // namespace qw
