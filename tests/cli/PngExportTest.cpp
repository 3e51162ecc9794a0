/*
 * Checks the export of a tile as a PNG picture: the options that ask for it, the pixels written,
 * how the tile is found and how the export fails. The tests of the export write a tile into a
 * temporary folder, run exportIn there, and judge the status, the error text and the picture read
 * back from disk. Status 1 means that something could not be read or written, 2 that the request
 * was refused. The last test goes through runApplication, from the arguments to the status.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Application.h"
#include "cli/CommandLine.h"
#include "cli/PngExport.h"
#include "support/CapturedErrors.h"
#include "support/LineCount.h"
#include "support/OptionChecks.h"
#include "support/PngReadBack.h"
#include "support/RunEnding.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::expectRefused;
using ::testing::HasSubstr;
using testing::lines;
using testing::parsed;
using testing::readPng;
using testing::Refusals;
using testing::TempFolder;

// Colour 1 everywhere but the top-left cell, 300 there; CR LF line ends.
std::string tileText() {
  // 300 does not fit in a byte. Its low byte, 300 - 256 = 44, sets that cell apart from the 1s in
  // a picture.
  std::string text;
  for (int y = 0; y < 15; ++y) {
    // The comma goes before each cell but the first of a line, and x + y is 0 only at the top
    // left. One side must be a std::string, as two string literals cannot be added.
    for (int x = 0; x < 15; ++x) text += std::string(x ? "," : "") + (x + y == 0 ? "300" : "1");
    text += "\r\n";
  }
  return text;
}

struct Export {
  int status = -1;
  std::string errors;
};

Export exportIn(const TempFolder& folder, const PngExportOptions& options, std::string_view tile) {
  const auto [status, errors] =
      testing::endingOf([&] { exportTilePng(options, tile, folder.path()); });
  return {status, errors};
}

TEST(ExportPngOptions, PictureRepeatAndZoomInAnyOrder) {
  // The word after --export-png is its value even when it begins with dashes. Words that belong to
  // no option are joined with a blank, here "my" and "cave", although options stand between them.
  const ProgramOptions options =
      parsed({"--zoom", "32", "my", "--export-png", "--out.png", "--repeat", "16", "cave"});
  ASSERT_TRUE(options.exportPng);
  EXPECT_EQ(options.exportPng->picture, "--out.png");
  EXPECT_EQ(options.exportPng->repeat, 16);
  EXPECT_EQ(options.exportPng->zoom, 32);
  EXPECT_EQ(options.argument, "my cave");
  const ProgramOptions plain = parsed({"--export-png", "t.png", "t"});
  EXPECT_EQ(plain.exportPng->repeat, 1);
  EXPECT_EQ(plain.exportPng->zoom, 1);
  EXPECT_FALSE(parsed({"t"}).exportPng);
}

TEST(ExportPngOptions, BadCombinationsAndValuesAreNamed) {
  // 0, 17 and 33 lie just outside the ranges whose upper ends, 16 and 32, are accepted above.
  // Options such as --keys are refused whether they come before or after --export-png.
  const Refusals table = {
      {{"--export-png"}, "--export-png needs a value"},
      {{"--export-png", "t.png"}, "--export-png needs a TILE"},
      {{"--export-png", "a.png", "--export-png", "b.png", "t"}, "--export-png given twice"},
      {{"--export-png", "t.png", "--repeat", "0", "t"}, "from 1 to 16, not \"0\""},
      {{"--export-png", "t.png", "--repeat", "17", "t"}, "from 1 to 16, not \"17\""},
      {{"--export-png", "t.png", "--zoom", "0", "t"}, "from 1 to 32, not \"0\""},
      {{"--export-png", "t.png", "--zoom", "33", "t"}, "from 1 to 32, not \"33\""},
      {{"--export-png", "t.png", "--zoom", "2x", "t"}, "\"2x\""},
      {{"--export-png", "t.png", "--zoom", "-2", "t"}, "\"-2\""},
      {{"--export-png", "t.png", "--zoom", "2", "--zoom", "3", "t"}, "--zoom given twice"},
      {{"--repeat", "2", "t"}, "--repeat needs --export-png"},
      {{"--zoom", "2", "t"}, "--zoom needs --export-png"},
      {{"--export-png", "t.png", "--headless", "t"}, "--headless does not go with --export-png"},
      {{"--keys", "x", "--export-png", "t.png", "t"}, "--keys does not go"},
      {{"--export-png", "t.png", "--keys-file", "k", "t"}, "--keys-file does not go"},
      {{"--export-png", "t.png", "--scale", "2", "t"}, "--scale does not go"},
      {{"--export-png", "t.png", "--fullscreen", "t"}, "--fullscreen does not go"},
      {{"--export-png", "t.png", "--recovery", "t"}, "--recovery does not go"},
      {{"--no-recovery", "--export-png", "t.png", "t"}, "--no-recovery does not go"},
  };
  expectRefused(table);
}

TEST(ExportPng, WritesTheTileRepeatedAndMagnified) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileText());
  // Two copies each way at 4 pixels a cell make 15 * 2 * 4 = 120 pixels a side.
  const Export run = exportIn(folder, {"cave.png", 2, 4}, "cave");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const auto png = readPng(folder / "cave.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  // The checks below use 120 as the row length, so another size must stop the test before they
  // index past the pixels.
  ASSERT_EQ(png.width, 120);
  ASSERT_EQ(png.height, 120);
  // The top-left cell of each copy is 4 x 4 pixels of 300's low byte, 44.
  for (const int corner : {0, 60}) {
    // A copy is 15 * 4 = 60 pixels wide, so 0 and 60 are the corners of the two copies on the
    // diagonal; the second begins at pixel 60 * 120 + 60 = 7260. Three pixels on in both
    // directions is still the same cell, and four rows down is the next one.
    EXPECT_EQ(png.pixels[corner * 120 + corner], 44);
    EXPECT_EQ(png.pixels[(corner + 3) * 120 + corner + 3], 44);
    EXPECT_EQ(png.pixels[(corner + 4) * 120 + corner], 1);
  }
  // Covers the two copies the loop leaves out: 4 cells of 16 pixels make 64, with no 44 anywhere
  // else.
  EXPECT_EQ(std::count(png.pixels.begin(), png.pixels.end(), 44), 4 * 16);
}

TEST(ExportPng, FindsTheTileAsTheEditorDoes) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "sub.d");
  folder.write("sub.d/Grass.tsv", tileText());
  folder.write("brick.txt", tileText());
  // A folder with a dot and a DOS separator: the name still gets its .TSV, as the editor's does.
  for (const std::string_view name :
       {"SUB.D/GRASS", "sub.d/grass.TSV", "brick.txt", "sub.d\\GRASS", " sub.d/grass "}) {
    const Export run = exportIn(folder, {"out.png", 1, 1}, name);
    EXPECT_EQ(run.status, 0) << name << ": " << run.errors;
    EXPECT_EQ(readPng(folder / "out.png").width, 15) << name;
    // Removed so that the next name cannot pass on this picture.
    std::filesystem::remove(folder / "out.png");
  }
  const Export absolute =
      exportIn(folder, {(folder / "abs.png").string(), 1, 1}, (folder / "brick.txt").string());
  EXPECT_EQ(absolute.status, 0) << absolute.errors;
  EXPECT_EQ(readPng(folder / "abs.png").width, 15);
}

// The transparent colour the tile's folder keeps for its exports, and only it, is transparent;
// a damaged order stops the export rather than leave it out.
TEST(ExportPng, TheTilesFolderKeepsItsTransparentColour) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "tiles");
  folder.write("tiles/grass.tsv", tileText());
  folder.write("tiles/tileset.order",
               "quiltworks tileset 1\r\nplaces 0\r\ntransparent 1\r\nend\r\n");
  ASSERT_EQ(exportIn(folder, {"clear.png", 1, 1}, "tiles/grass.tsv").errors, "");
  const std::string png = folder.read("clear.png");
  // The chunk's length stands in the 4 bytes before its name. The 10 bytes compared are that
  // length, the name and 2 values: FF keeps colour 0 opaque, 00 makes colour 1 clear, and colours
  // past the chunk's end count as opaque. The 10 must be given to std::string because the text
  // holds zero bytes.
  const std::size_t alphas = png.find("tRNS");
  ASSERT_NE(alphas, std::string::npos);
  EXPECT_EQ(png.substr(alphas - 4, 10), std::string("\0\0\0\x02tRNS\xFF\x00", 10));

  folder.write("tiles/tileset.order", "quiltworks tileset 1\r\nplaces x\r\nend\r\n");
  const Export damaged = exportIn(folder, {"damaged.png", 1, 1}, "tiles/grass.tsv");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_THAT(damaged.errors, HasSubstr("tileset.order: line 2"));
  EXPECT_FALSE(std::filesystem::exists(folder / "damaged.png"));
}

TEST(ExportPng, UnreadableTileIsStatusOneWithOneLineAndNoPicture) {
  TempFolder folder;
  folder.write("SHORT.TSV", "1,2,3\r\n");
  // The text runs into the first cell, which then reads 1e99300, too large for any number type
  // here. SHORT.TSV holds 3 of the 225 values.
  folder.write("HUGE.TSV", "1e99" + tileText());
  std::filesystem::create_directory(folder / "FOLDER.TSV");
  const std::vector<std::pair<std::string_view, std::string>> table = {
      {"absent", "quiltworks: reading absent.TSV: File not found (53)\n"},
      {"short", "quiltworks: reading short.TSV: Input past end of file (62)\n"},
      {"huge", "quiltworks: reading huge.TSV: Overflow (6)\n"},
      {"folder", "quiltworks: reading folder.TSV: Path/File access error (75)\n"},
  };
  for (const auto& [name, message] : table) {
    const Export run = exportIn(folder, {"out.png", 1, 1}, name);
    EXPECT_EQ(run.status, 1) << name;
    EXPECT_EQ(run.errors, message);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.png")) << name;
  }
}

TEST(ExportPng, UnwritablePictureIsStatusOneAndKeepsTheOldFile) {
  TempFolder folder;
  folder.write("T.TSV", tileText());
  std::filesystem::create_directory(folder / "old.png");
  const Export intoFolder = exportIn(folder, {"old.png", 1, 1}, "t");
  EXPECT_EQ(intoFolder.status, 1);
  EXPECT_THAT(intoFolder.errors, HasSubstr("quiltworks: writing old.png: "));
  EXPECT_EQ(lines(intoFolder.errors), 1) << intoFolder.errors;
  EXPECT_TRUE(std::filesystem::is_directory(folder / "old.png"));

  const Export missing = exportIn(folder, {"no/such/out.png", 1, 1}, "t");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.errors, "quiltworks: writing no/such/out.png: Path not found (76)\n");
}

TEST(ExportPng, NeverWritesOverTheTileItself) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileText());
  // A hard link is the same file under an unrelated name, so comparing the paths would not find
  // it.
  std::filesystem::create_hard_link(folder / "CAVE.TSV", folder / "link.png");
  // On a disk that tells case apart, cave.tsv would be a new file; it is refused too, because
  // tiles are looked up without regard to case.
  for (const std::string& picture :
       {std::string("CAVE.TSV"), std::string("cave.tsv"), std::string("./Cave.Tsv"),
        std::string("./CAVE.TSV"), (folder / "CAVE.TSV").string(), std::string("link.png")}) {
    const Export run = exportIn(folder, {picture, 1, 1}, "cave");
    EXPECT_EQ(run.status, 2) << picture;
    EXPECT_EQ(lines(run.errors), 1) << run.errors;
    EXPECT_EQ(folder.read("CAVE.TSV"), tileText());
  }
}

TEST(ExportPng, BadArgumentsEndTheProgramWithStatusTwo) {
  std::vector<std::string> arguments = {"quiltworks", "--export-png", "x.png",
                                        "--repeat",   "99",           "t"};
  // The pointers lead into the strings of arguments, so that vector must stay unchanged until the
  // run is over.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // Set up before the run and read out before the checks, so that the text they see is the run's
  // own.
  testing::CapturedErrors captured;
  const int status = runApplication(static_cast<int>(argv.size()), argv.data());
  const std::string errors = captured.take();
  EXPECT_EQ(status, 2);
  EXPECT_THAT(errors, HasSubstr("--repeat takes a whole number from 1 to 16, not \"99\""));
  EXPECT_EQ(lines(errors), 1);
}

}  // namespace
}  // namespace qw
