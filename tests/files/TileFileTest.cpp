/*
 * Checks that a tile, a 15 by 15 grid of floats, keeps its values on the way to text and back. The
 * writers' output is compared byte for byte, then readTileFile is given that output, looser
 * layouts of the same numbers, and short, wordy or missing files, where a Failure with a certain
 * code may be expected. Tests that touch the disk make their own TempFolder and a Files over its
 * path, so they share no state. The DATA lines are checked a second way, by a BASIC program that
 * runs in bwbasic and prints what it read; that test is skipped where the interpreter is not
 * installed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/DataExport.h"
#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/FieldReader.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "support/EditorFixtures.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

// POSIX leaves this declaration to the program. runBasic hands the array to posix_spawn so that
// the child gets the same environment.
extern char** environ;

namespace qw {
namespace {

using testing::patternTile;
using testing::TempFolder;

// Equal cells make all 15 written lines equal, and a tile filled with 9 before a read shows
// afterwards whether the read changed it.
TileGrid filledTile(float value) {
  TileGrid tile;
  tile.fill(value);
  return tile;
}

// Splits at CR LF; every line, the last included, must end with it.
std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // A tail without CR LF is reported and left out of the result, so "a\r\nb" gives the one line
    // "a" and a failed test.
    if (end == std::string::npos) {
      ADD_FAILURE() << "text after the last line end: " << text.substr(start);
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Puts one separator fewer than there are values: "0", "," and 3 give "0,0,0". A count below 1
// still gives the value once.
std::string repeated(const std::string& value, const std::string& separator, int count) {
  std::string text = value;
  for (int i = 1; i < count; ++i) text += separator + value;
  return text;
}

// The value fills the whole tile. fileBytes counts the line ends of the tile file, while tileLine
// and dataLine are single lines without them. The name becomes part of the test's name, so it must
// be unique in the list and free of blanks.
struct Layout {
  const char* name;
  float value;
  std::size_t fileBytes;
  std::string tileLine;
  std::string dataLine;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Layout's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo(const Layout& param, std::ostream* out) {
  *out << param.name;
}

class FileLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(FileLayouts, FifteenEqualLinesOfTheExpectedBytes) {
  const Layout& layout = GetParam();
  TempFolder folder;
  Files files(folder.path());
  const TileGrid tile = filledTile(layout.value);
  writeTileFile(files, "T.tsv", tile);
  writeDataFile(files, "T.bas", tile);

  const std::string tileText = folder.read("T.tsv");
  EXPECT_EQ(tileText.size(), layout.fileBytes);
  EXPECT_EQ(crlfLines(tileText), std::vector<std::string>(15, layout.tileLine));
  EXPECT_EQ(crlfLines(folder.read("T.bas")), std::vector<std::string>(15, layout.dataLine));
}

// A tile file has 15 lines, each with 15 values, 14 commas and 2 bytes of line end: 15 * (15 + 14
// + 2) = 465 for 0, 15 * (45 + 14 + 2) = 915 for 255 and 15 * (30 + 14 + 2) = 690 for -3. In a
// DATA line a blank follows each number, and one also stands before it unless a minus sign takes
// that place.
INSTANTIATE_TEST_SUITE_P(Tiles, FileLayouts,
                         ::testing::Values(Layout{"AllZero", 0, 465, repeated("0", ",", 15),
                                                  "DATA " + repeated(" 0 ", ",", 15)},
                                           Layout{"ThreeDigits", 255, 915, repeated("255", ",", 15),
                                                  "DATA " + repeated(" 255 ", ",", 15)},
                                           Layout{"Negative", -3, 690, repeated("-3", ",", 15),
                                                  "DATA " + repeated("-3 ", ",", 15)}),
                         [](const auto& test) { return std::string(test.param.name); });

// "DATA " takes 5 bytes, the commas 14 and the line end 2. A zero with its blanks takes 3 bytes,
// so its row has 5 + 45 + 14 + 2 = 66; 255 takes 5, so its row has 5 + 75 + 14 + 2 = 96.
TEST(FileLayouts, DataRowsAre66And96BytesWithTheirLineEnds) {
  TileGrid tile;
  for (int x = 0; x < 15; ++x) tile(x, 1) = 255;
  const std::string text = dataFileText(tile);
  const std::vector<std::string> lines = crlfLines(text);
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0].size() + 2, 66u);
  EXPECT_EQ(lines[1].size() + 2, 96u);
  EXPECT_EQ(text.size(), 14 * 66u + 96u);
}

// Cells are addressed as column, then row. The marked cells lie off the diagonal, so a writer that
// mixed up the two would put the 15 at the start of the second line.
TEST(FileLayouts, ValuesRunLeftToRightAndRowsTopToBottom) {
  TileGrid tile;
  tile(1, 0) = 15;
  tile(14, 0) = 7;
  tile(0, 14) = 200;
  const std::vector<std::string> tileLines = crlfLines(tileFileText(tile));
  ASSERT_EQ(tileLines.size(), 15u);
  EXPECT_EQ(tileLines[0], "0,15,0,0,0,0,0,0,0,0,0,0,0,0,7");
  EXPECT_EQ(tileLines[14], "200,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
  const std::vector<std::string> dataLines = crlfLines(dataFileText(tile));
  ASSERT_EQ(dataLines.size(), 15u);
  EXPECT_EQ(dataLines[0], "DATA  0 , 15 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 0 , 7 ");
}

// The text of a tile written in other layouts the reader must accept.
struct LooseLayout {
  const char* name;
  std::string (*write)(const TileGrid&);
};
void PrintTo(const LooseLayout& param, std::ostream* out) {
  *out << param.name;
}

std::string withBlanksAfterCommas(const TileGrid& tile) {
  std::string text;
  for (int y = 0; y < 15; ++y) {
    // The cast to int drops any fraction, so the layouts built this way suit only tiles of whole
    // numbers.
    for (int x = 0; x < 15; ++x) text += (x ? ",  " : "") + std::to_string(int(tile(x, y)));
    text += "\r\n";
  }
  return text;
}

// Line ends alone separate the numbers here, so a reader that counted on 15 values to a line would
// fail.
std::string oneValueALine(const TileGrid& tile) {
  std::string text;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) text += std::to_string(int(tile(x, y))) + "\r\n";
  return text;
}

// The extra line holds a surplus number, a word and empty fields; none of them may disturb the 225
// numbers before it.
std::string withASixteenthLine(const TileGrid& tile) {
  return tileFileText(tile) + "999,not a number,,\r\n";
}

// As most editors of today write it, or git checks it out.
std::string withLineFeedsOnly(const TileGrid& tile) {
  std::string text = tileFileText(tile);
  std::erase(text, '\r');
  return text;
}

std::string withLineFeedsAndASixteenthLine(const TileGrid& tile) {
  return withLineFeedsOnly(tile) + "999,7\n";
}

// No separator follows the last number, so the end of the file itself has to close it.
std::string allOnOneLineOfBlanks(const TileGrid& tile) {
  std::string text;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) text += " " + std::to_string(int(tile(x, y)));
  return text;
}

class TileReader : public ::testing::TestWithParam<LooseLayout> {};

TEST_P(TileReader, TakesTheSameTileFromAnyLayoutOfTheNumbers) {
  TempFolder folder;
  folder.write("LOOSE.TSV", GetParam().write(patternTile()));
  Files files(folder.path());
  TileGrid tile;
  readTileFile(files, "LOOSE.TSV", tile);
  EXPECT_EQ(tile, patternTile());
}

// The prefix puts these runs in a suite named Layouts/TileReader, apart from the plain TileReader
// tests below.
INSTANTIATE_TEST_SUITE_P(Layouts, TileReader,
                         ::testing::Values(LooseLayout{"BlanksAfterCommas", withBlanksAfterCommas},
                                           LooseLayout{"OneValueALine", oneValueALine},
                                           LooseLayout{"SixteenthLine", withASixteenthLine},
                                           LooseLayout{"LineFeedsOnly", withLineFeedsOnly},
                                           LooseLayout{"LineFeedsAndASixteenthLine",
                                                       withLineFeedsAndASixteenthLine},
                                           LooseLayout{"Blanks", allOnOneLineOfBlanks}),
                         [](const auto& test) { return std::string(test.param.name); });

// The file keeps the cell's number and not the colour it shows as, so values outside 0 to 255 must
// come back unclamped and unwrapped.
TEST(TileReader, RoundTripsEveryValueTheFileCanHold) {
  TempFolder folder;
  Files files(folder.path());
  TileGrid written = patternTile();
  written(3, 4) = -1;
  written(5, 6) = 256;
  written(7, 8) = 300;
  writeTileFile(files, "R.tsv", written);
  TileGrid read;
  readTileFile(files, "R.tsv", read);
  EXPECT_EQ(read, written);
}

// Values only a hand-made file brings into a cell, at the edges of what a float holds.
TEST(TileReader, RoundTripsTheEdgesOfSinglePrecision) {
  using Limits = std::numeric_limits<float>;
  // The list has 16 values, so the last one lands in column 0 of row 1. 16777217 is 2^24 + 1,
  // which a float cannot hold; the cell gets 16777216, and that is the number to come back.
  const std::vector<float> edges{Limits::max(),
                                 -Limits::max(),
                                 std::nextafter(Limits::max(), 0.0f),
                                 Limits::min(),
                                 Limits::denorm_min(),
                                 -Limits::denorm_min(),
                                 std::nextafter(Limits::min(), 0.0f),
                                 0.1f,
                                 -0.3f,
                                 1e15f,
                                 std::nextafter(1e15f, 0.0f),
                                 16777217.0f,
                                 2.5f,
                                 255.5f,
                                 1.0e-7f,
                                 123456.789f};
  TileGrid written;
  for (std::size_t i = 0; i < edges.size(); ++i)
    written(static_cast<int>(i % 15), static_cast<int>(i / 15)) = edges[i];
  TempFolder folder;
  Files files(folder.path());
  writeTileFile(files, "EDGE.tsv", written);
  TileGrid read;
  readTileFile(files, "EDGE.tsv", read);
  EXPECT_EQ(read, written);
}

// A field reader over text in memory.
FieldReader readerOf(const std::string& text) {
  // The lambda keeps a reference to the text and its own position in it, so the string must
  // outlive the reader; a temporary would be gone after the statement. At the end of the text the
  // count is 0.
  return FieldReader([&text, at = std::size_t{0}](std::span<char> into) mutable {
    const std::size_t count = std::min(into.size(), text.size() - at);
    std::copy_n(text.data() + at, count, into.data());
    at += count;
    return count;
  });
}

// What the writer gives for a tile, the reader takes back to the same tile, for a large sample
// of every finite float, spread over all exponents.
TEST(TileReader, ReadsBackWhatTheWriterGivesForAnyFloat) {
  // The fixed seed makes each run test the same numbers: 4000 tiles of 225 cells, 900,000 in all.
  std::mt19937 random(2024);
  int mismatches = 0;
  for (int round = 0; round < 4000; ++round) {
    TileGrid written;
    for (int y = 0; y < TileGrid::kSize; ++y) {
      for (int x = 0; x < TileGrid::kSize; ++x) {
        // Random bits rather than random values make every exponent equally likely. Infinities and
        // NaNs become 0, and a NaN would in any case count as a mismatch, since it does not equal
        // itself.
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        written(x, y) = std::isfinite(value) ? value : 0.0f;
      }
    }
    const std::string text = tileFileText(written);
    FieldReader reader = readerOf(text);
    for (int y = 0; y < TileGrid::kSize; ++y) {
      for (int x = 0; x < TileGrid::kSize; ++x) {
        const auto back = static_cast<float>(reader.readNumber());
        // The increment runs only after a mismatch, so all of them are counted but just the first
        // five are printed.
        if (back != written(x, y) && ++mismatches <= 5)
          ADD_FAILURE() << formatNumber(written(x, y)) << " read back as " << back;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// A tile followed by far more than any tile needs (a sparse tail past 64 MiB): the tile loads,
// and of the tail only the first chunk is ever read.
TEST(TileReader, ATileWithAHugeTailLoadsReadingOnlyTheTile) {
  TempFolder folder;
  folder.write("HUGE.TSV", tileFileText(patternTile()));
  // Growing the file to 70 MiB fills the new part with zero bytes, which file systems with sparse
  // files need not store.
  std::filesystem::resize_file(folder / "HUGE.TSV", 70u << 20);
  Files files(folder.path());
  TileGrid tile;
  readTileFile(files, "huge.tsv", tile);
  EXPECT_EQ(tile, patternTile());

  std::string blanks = tileFileText(patternTile());
  // Adds 3 MiB of blanks. Unlike the zero bytes above, a reader could go on skipping these in
  // search of the next number.
  blanks.resize(blanks.size() + (3u << 20), ' ');  // blanks too, which separate numbers
  folder.write("BLANKS.TSV", blanks);
  readTileFile(files, "blanks.tsv", tile);
  EXPECT_EQ(tile, patternTile());
}

TEST(TileReader, AShortFileFailsWithInputPastEndAndLeavesTheTileAsItWas) {
  TempFolder folder;
  std::string text = tileFileText(patternTile());
  // Cuts the last comma, the number after it and the final line end, which leaves one number too
  // few.
  text.erase(text.rfind(','));  // 224 numbers
  folder.write("SHORT.tsv", text);
  Files files(folder.path());
  // The 9s stand for earlier contents: if numbers went into the tile before the whole file was
  // read, the comparison at the end would show it.
  TileGrid tile = filledTile(9);
  try {
    readTileFile(files, "SHORT.tsv", tile);
    FAIL() << "a file of 224 numbers was read as a tile";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kInputPastEndOfFile);
  }
  EXPECT_EQ(tile, filledTile(9));
}

// A word where a number belongs reads as the number it begins with, 0 when none: the file
// still loads, and a file of too few fields still fails.
TEST(TileReader, WordsReadAsTheirLeadingNumber) {
  TempFolder folder;
  // Two fields here and 223 more from the loop make exactly 225, so this file is long enough
  // although just one field starts with a digit.
  std::string words = "12abc,red";
  for (int i = 2; i < 225; ++i) words += ",green";
  folder.write("WORDS.tsv", words + "\r\n");
  folder.write("FEW.tsv", "red,green,blue\r\n");
  Files files(folder.path());
  TileGrid tile = filledTile(9);
  readTileFile(files, "WORDS.tsv", tile);
  TileGrid expected;
  expected(0, 0) = 12;
  EXPECT_EQ(tile, expected);
  try {
    readTileFile(files, "FEW.tsv", tile);
    FAIL() << "three words were read as a tile";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kInputPastEndOfFile);
  }
}

// Editors on Windows often start a text file with a UTF-8 byte-order mark; it is no part of the
// first number.
TEST(TileReader, SkipsAByteOrderMarkAtTheStart) {
  const std::string mark = "\xEF\xBB\xBF";
  // With the mark taken as part of the first field, that field would no longer begin with a digit
  // and could not read as 9.
  for (const std::string& text :
       {mark + tileFileText(filledTile(9)), mark + withLineFeedsOnly(filledTile(9))}) {
    TempFolder folder;
    folder.write("MARKED.TSV", text);
    Files files(folder.path());
    TileGrid tile;
    readTileFile(files, "marked.tsv", tile);
    EXPECT_EQ(tile, filledTile(9));
  }
}

TEST(TileReader, AMissingFileFailsWithFileNotFound) {
  TempFolder folder;
  Files files(folder.path());
  TileGrid tile;
  try {
    readTileFile(files, "NONE.TSV", tile);
    FAIL() << "a missing file was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kFileNotFound);
  }
}

// Runs bwbasic directly (no shell) on the program, with a time limit; its standard output.
std::string runBasic(const std::filesystem::path& program, const std::filesystem::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With empty input the interpreter cannot sit waiting at the terminal if the program fails to
  // end it.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string interpreter = "/usr/bin/bwbasic";
  std::string argument = program.string();
  char* argv[] = {interpreter.data(), argument.data(), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number itself instead of setting errno, which is why the result
  // is kept for the message. The arguments are strings of their own because argv needs pointers to
  // writable characters.
  const int spawned = posix_spawn(&child, interpreter.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "bwbasic could not be started: " << spawned;
    return {};
  }
  // Waiting comes before reading, so the output file is complete when it is opened.
  const int status = testing::waitForChild(child, "bwbasic", nullptr, std::chrono::seconds(10));
  EXPECT_EQ(status, 0) << "bwbasic's exit status";
  std::ifstream in(output, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataExport, ABasicInterpreterReadsBackTheTilesNumbers) {
  if (!std::filesystem::exists("/usr/bin/bwbasic")) GTEST_SKIP() << "bwbasic is not installed";
  TempFolder folder;
  Files files(folder.path());
  TileGrid tile = patternTile();
  // A negative number is written without the leading blank, so one is added to cover both forms.
  tile(2, 3) = -7;
  writeDataFile(files, "TILE.bas", tile);

  // The loop is put in front of the exported DATA lines to make one program. SYSTEM leaves the
  // interpreter, and the "=" marks the lines that hold values.
  const std::string readLoop =
      "FOR I = 1 TO 225\r\nREAD V\r\nPRINT \"=\"; V\r\nNEXT I\r\nSYSTEM\r\n";
  folder.write("READER.BAS", readLoop + folder.read("TILE.bas"));
  std::istringstream output(runBasic(folder / "READER.BAS", folder / "OUT.TXT"));

  std::vector<float> printed;
  // Lines without the mark, such as a greeting, are passed over. stof skips the blanks BASIC
  // prints before a number.
  for (std::string line; std::getline(output, line);)
    if (line.starts_with('=')) printed.push_back(std::stof(line.substr(1)));
  std::vector<float> expected;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) expected.push_back(tile(x, y));
  EXPECT_EQ(printed, expected);
}

}  // namespace
}  // namespace qw
