/*
 * Checks the text form of a quilt in both directions. quiltFileText turns a Quilt into lines and
 * parseQuiltText turns them back into a QuiltReading, which holds either a quilt or a problem with
 * the line it was met on. One table pairs bad texts with the expected line and a piece of the
 * message. The last two tests go through Files, where names match without regard to case and an
 * oversized file is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/QuiltFile.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::TempFolder;

const std::string kHead = "quiltworks quilt 1\r\nsize 3 2\r\n";

TEST(QuiltFile, WritesEveryCellThatIsNotEmptyAndReadsItBack) {
  Quilt quilt(3, 2);
  quilt.cellToChange(0, 0) = {"GRASS.tsv", {}};
  quilt.cellToChange(2, 0) = {"v1.2.tsv", {3, true}};
  quilt.cellToChange(1, 1) = {"my cave%.tsv", {2, false}};
  quilt.cellToChange(2, 1) = {"caf\xC3\xA9.tsv", {1, true}};
  const std::string text = quiltFileText(quilt);
  // Cells are written row by row, and the two left empty, (1, 0) and (0, 1), get no line. Quarter
  // turns become degrees after r, or after m when mirrored: {3, true} gives m270. In names a
  // blank, a percent sign and bytes beyond ASCII are escaped as % and two hex digits.
  EXPECT_EQ(text, kHead +
                      "cell 0 0 r0 GRASS.tsv\r\n"
                      "cell 2 0 m270 v1.2.tsv\r\n"
                      "cell 1 1 r180 my%20cave%25.tsv\r\n"
                      "cell 2 1 m90 caf%C3%A9.tsv\r\n"
                      "end\r\n");
  const QuiltReading reading = parseQuiltText(text);
  ASSERT_TRUE(reading.quilt) << reading.problem;
  EXPECT_EQ(*reading.quilt, quilt);
}

TEST(QuiltFile, TakesLineFeedsAloneAndTheLargestSize) {
  const QuiltReading reading =
      parseQuiltText("quiltworks quilt 1\nsize 256 256\ncell 255 255 r90 A.tsv\nend\n");
  ASSERT_TRUE(reading.quilt) << reading.problem;
  EXPECT_EQ(reading.quilt->width(), 256);
  EXPECT_EQ(reading.quilt->cell(255, 255), (QuiltCell{"A.tsv", {1, false}}));
}

struct BadQuilt {
  const char* what;
  std::string text;
  int line;
  std::string problem;  // a piece of the message
};

TEST(QuiltFile, RefusesABadFileNamingTheLineAndWhatIsWrong) {
  // The length is given because a string built from the literal alone would stop at the zero byte
  // and be empty.
  const std::string nul("\0", 1);
  const std::vector<BadQuilt> table = {
      {"an empty file", "", 1, "ends in the middle of a line"},
      {"another header", "quiltworks quilt 2\r\nsize 1 1\r\nend\r\n", 1, "not a quilt"},
      {"a tile file", "0,0,0\r\n", 1, "not a quilt"},
      {"a binary line", "quiltworks quilt 1\r\nsize 1 1\r\n\x89PNG\r\nend\r\n", 3, "byte"},
      {"a NUL byte", kHead + "cell 0 0 r0 A" + nul + ".tsv\r\nend\r\n", 3, "byte"},
      {"no size", "quiltworks quilt 1\r\ncell 0 0 r0 A.tsv\r\nend\r\n", 2, "no size"},
      {"a size of 0", "quiltworks quilt 1\r\nsize 0 4\r\nend\r\n", 2, "size outside"},
      {"a side past the limit", "quiltworks quilt 1\r\nsize 257 1\r\nend\r\n", 2, "size outside"},
      {"a huge side", "quiltworks quilt 1\r\nsize 99999999999 1\r\nend\r\n", 2, "no size"},
      {"a negative side", "quiltworks quilt 1\r\nsize -3 1\r\nend\r\n", 2, "no size"},
      {"a cell outside", kHead + "cell 3 0 r0 A.tsv\r\nend\r\n", 3, "outside"},
      {"a second line for a cell", kHead + "cell 1 1 r0 A.tsv\r\ncell 1 1 r0 B.tsv\r\nend\r\n", 4,
       "same cell"},
      {"an unknown placement", kHead + "cell 0 0 r45 A.tsv\r\nend\r\n", 3, "placement"},
      {"no name", kHead + "cell 0 0 r0\r\nend\r\n", 3, "not a cell line"},
      {"a path for a name", kHead + "cell 0 0 r0 ../A.tsv\r\nend\r\n", 3, "tile name"},
      {"an escaped NUL", kHead + "cell 0 0 r0 A%00.tsv\r\nend\r\n", 3, "tile name"},
      {"a cut escape", kHead + "cell 0 0 r0 A%4\r\nend\r\n", 3, "tile name"},
      {"a line that is no cell", kHead + "row 0 0 r0 A.tsv\r\nend\r\n", 3, "not a cell line"},
      {"a file cut after a cell", kHead + "cell 0 0 r0 A.tsv\r\n", 4, "no end line"},
      {"a file cut inside a line", kHead + "cell 0 0 r0 A.t", 3, "middle of a line"},
      {"more after the end", kHead + "end\r\ncell 0 0 r0 A.tsv\r\n", 4, "after the end"},
      {"an endless line", kHead + std::string(5000, 'c') + "\r\nend\r\n", 3, "longer than"},
  };
  for (const BadQuilt& bad : table) {
    const QuiltReading reading = parseQuiltText(bad.text);
    EXPECT_FALSE(reading.quilt) << bad.what;
    // An early end counts as the line after the last whole one: two head lines and one cell line
    // put the absent end line at 4.
    EXPECT_EQ(reading.line, bad.line) << bad.what;
    EXPECT_NE(reading.problem.find(bad.problem), std::string::npos)
        << bad.what << ": " << reading.problem;
  }
}

TEST(QuiltFile, AMillionCellsStopAtTheFirstOneTooMany) {
  std::string text = "quiltworks quilt 1\nsize 256 256\n";
  // The first 65536 cells fill the grid once; i = 65536 gives column 0 and row 0 again, the first
  // duplicate.
  for (int i = 0; i < 1000000; ++i)
    text += "cell " + std::to_string(i % 256) + " " + std::to_string(i / 256 % 256) + " r0 A\n";
  text += "end\n";
  const QuiltReading reading = parseQuiltText(text);
  EXPECT_FALSE(reading.quilt);
  EXPECT_EQ(reading.line, 2 + 65536 + 1);
}

TEST(QuiltFile, AFileLargerThanTheLimitIsRefusedUnread) {
  const TempFolder folder;
  {
    std::ofstream out(folder / "BIG.quilt", std::ios::binary);
    const std::string piece(1 << 20, 'x');
    // The limit shifted right by 20 is its count of MiB, and <= writes one piece more: 65 pieces
    // for 64 MiB.
    for (std::size_t i = 0; i <= kMaxQuiltFileBytes >> 20; ++i) out << piece;
  }
  Files files(folder.path());
  const QuiltReading reading = readQuiltFile(files, "big.quilt");
  EXPECT_FALSE(reading.quilt);
  // The contents are no quilt either, so only the message shows that the size was what stopped the
  // reading.
  EXPECT_EQ(quiltProblemText(reading), "larger than 64 MiB");
}

TEST(QuiltFile, IsWrittenThroughTheFileServicesAndReadBackByName) {
  const TempFolder folder;
  Files files(folder.path());
  Quilt quilt(2, 2);
  quilt.cellToChange(1, 0) = {"B.tsv", {2, true}};
  writeQuiltFile(files, "MAP.quilt", quilt);
  EXPECT_EQ(folder.read("MAP.quilt"), quiltFileText(quilt));
  const QuiltReading reading = readQuiltFile(files, "map.QUILT");
  ASSERT_TRUE(reading.quilt);
  EXPECT_EQ(*reading.quilt, quilt);
  EXPECT_TRUE(isQuiltFileName("a.QuiLT"));
  EXPECT_FALSE(isQuiltFileName(".quilt.tsv"));
}

}  // namespace
}  // namespace qw
