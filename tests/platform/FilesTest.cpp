/*
 * Exercises the file layer on real temporary folders: number fields and raw bytes read as streams,
 * names matched without regard to case, and writes that replace a file in one step. A Files object
 * has one file open at a time; opening another or closing commits pending text, while destroying
 * the object discards it. Failures come as numeric codes, which failureOf turns into a value with
 * 0 for success, so most checks compare one number. Later tests go below Files, to ReplacementFile
 * and its temporaries, and beside it, to a FolderStore that is refreshed before names are looked
 * up and told of each file written.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileErrors.h"
#include "platform/Files.h"
#include "platform/ReplacementFile.h"
#include "support/FailureCodes.h"
#include "support/FolderNames.h"
#include "support/ScratchMount.h"
#include "support/TempFolder.h"
#include "support/WholeFiles.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using testing::failureOf;
using testing::namesIn;
using testing::readWholeFile;
using testing::ScratchMount;
using testing::TempFolder;
using testing::writeWholeFile;

// Reads exactly this many fields of the file already open for reading. A failure on the way goes
// through to the caller, so too few fields fail the test.
std::vector<double> readNumbers(Files& files, std::size_t count) {
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(files.readNumberField());
  return numbers;
}

// One text and the numbers it must give. The flag tells whether one read more has to fail.
struct NumberCase {
  const char* name;
  std::string text;
  std::vector<double> numbers;
  bool endsAtEnd;  // no number field is left unread after the numbers
};

class NumberFields : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFields, ReadAsExpected) {
  const NumberCase& c = GetParam();
  TempFolder folder;
  folder.write("F.TXT", c.text);
  Files files(folder.path());
  files.openForReading("F.TXT");
  EXPECT_EQ(readNumbers(files, c.numbers.size()), c.numbers);
  // One read beyond the expected numbers: it must hit the end of the file, or, where a field is
  // meant to be left over, succeed and give 0.
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), c.endsAtEnd ? kInputPastEndOfFile : 0);
}

// A field ends at a comma, a blank or a line end, and an empty one counts as 0. In "1\r\r\n2" the
// first carriage return ends the 1, the following pair is a single line end that closes an empty
// field, and 2 comes last: 1, 0, 2. In "1,," the second comma closes an empty field and nothing
// follows, so there is no third number. Text after a number's leading part is dropped ("12x" is
// 12), and text without such a part is 0. Values have single precision, hence 0.2f for "2e-1".
INSTANTIATE_TEST_SUITE_P(
    Forms, NumberFields,
    ::testing::Values(
        NumberCase{"Commas", "0,15,0", {0, 15, 0}, true},
        NumberCase{"Blanks", "0 15 0", {0, 15, 0}, true},
        NumberCase{"ThreeLines", "0\r\n15\r\n0\r\n", {0, 15, 0}, true},
        NumberCase{"BlanksAroundCommas", "  4  ,  5 ", {4, 5}, true},
        NumberCase{"EmptyLineIsZero", "\r\n7", {0, 7}, true},
        NumberCase{"EmptyFieldsAreZero", ",1,,2", {0, 1, 0, 2}, true},
        NumberCase{"LeadingLineFeedsIgnored", "\n\n3\r\n\n 4", {3, 4}, true},
        NumberCase{"LoneCarriageReturnEndsALine", "1\r2", {1, 2}, true},
        NumberCase{"SecondCarriageReturnIsAnEmptyField", "1\r\r\n2", {1, 0, 2}, true},
        NumberCase{"LineFeedEndsAField", "12\n13,5", {12, 13, 5}, true},
        NumberCase{"LineFeedLines", "0\n15\n0\n", {0, 15, 0}, true},
        NumberCase{"BlanksBeforeALineFeed", "1  \n2 \n", {1, 2}, true},
        NumberCase{"CarriageReturnLineFeedIsOneLineEnd", "1\r\n\r\n2", {1, 0, 2}, true},
        NumberCase{"LineFeedThenCommaIsAnEmptyField", "1\n,2", {1, 0, 2}, true},
        NumberCase{"OnlyOneSeparatorIsConsumed", "1,,", {1, 0}, true},
        NumberCase{"SixteenthLineStaysUnread", "1\r\n2\r\n", {1}, false},
        NumberCase{"LeadingNumericPart", "12x,x,-3,+4,2.5,1e2", {12, 0, -3, 4, 2.5, 100}, true},
        NumberCase{
            "LooserNumbers", ".5,5.,1e,1E+2,2e-1,-0,+,-.", {0.5, 5, 1, 100, 0.2f, 0, 0, 0}, true},
        NumberCase{"TooSmallIsZero", "1e-400", {0}, true},
        NumberCase{"ByteOrderMarkIsSkipped",
                   "\xEF\xBB\xBF"
                   "5,6",
                   {5, 6},
                   true},
        NumberCase{"ByteOrderMarkAloneIsAnEmptyFile", "\xEF\xBB\xBF", {}, true},
        NumberCase{"ByteOrderMarkLaterIsText",
                   "5,\xEF\xBB\xBF"
                   "6",
                   {5, 0},
                   true},
        NumberCase{"HalfAByteOrderMarkIsText",
                   "\xEF\xBB"
                   "5",
                   {0},
                   true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NumberFields, FailWithInputPastEndWhenNoByteIsLeft) {
  // Blanks alone hold no field, and a line end after the last number does not start another one.
  for (const std::string text : {"", "   ", "1,2", "1,2\r\n"}) {
    TempFolder folder;
    folder.write("F.TXT", text);
    Files files(folder.path());
    files.openForReading("F.TXT");
    // The loop has no end of its own; the failure at the end of the file leaves it, and failureOf
    // returns its code.
    const int code = failureOf([&] {
      while (true) files.readNumberField();
    });
    EXPECT_EQ(code, kInputPastEndOfFile) << text;
  }
}

// The largest float is 3.40282346638528859811704183484516925440e38; numbers up to half a step
// beyond it still round to it, and only numbers past that fit no float at all.
TEST(NumberFields, NumbersThatRoundToTheLargestFloatFitAndOnlyLargerOnesOverflow) {
  // The third number is one unit in its last digit below the midpoint between the largest float
  // and 2^128, so it still rounds down. The next test has the midpoint itself, ending in 448,
  // which overflows. Rounding to double first would merge the two. 1e-45 is nearer to the smallest
  // float, about 1.4e-45, than to 0.
  TempFolder folder;
  folder.write("F.TXT",
               "3.4028235e+38,-3.4028234e38,3.40282356779733661637539395458142568447e38,1e-45");
  Files files(folder.path());
  files.openForReading("F.TXT");
  const double largest = std::numeric_limits<float>::max();
  EXPECT_EQ(readNumbers(files, 4), (std::vector<double>{largest, -largest, largest,
                                                        std::numeric_limits<float>::denorm_min()}));
}

TEST(NumberFields, BeyondSinglePrecisionIsAnOverflow) {
  // The last text has a tiny mantissa and a huge exponent: 100000 zeros before the 1 make it
  // 10^-100001, and the exponent brings it to 10^39, beyond the largest float. The two longest
  // texts are also over the field length limit tested below.
  for (const std::string& text : std::vector<std::string>{
           "1e39", "-4e38", "1e400", "1000000000000000000000000000000000000000", "3.4028236e38",
           "3.40282356779733661637539395458142568448e38", std::string(100000, '1'),
           "0." + std::string(100000, '0') + "1e100040"}) {
    TempFolder folder;
    folder.write("F.TXT", text);
    Files files(folder.path());
    files.openForReading("F.TXT");
    // 6 is the overflow code. The message shows 50 characters at most, since two of the texts are
    // about 100000 long.
    EXPECT_EQ(failureOf([&] { files.readNumberField(); }), 6) << text.substr(0, 50);
  }
}

// The bytes this process has read from files so far.
long long bytesReadSoFar() {
  // The kernel lists name and value pairs here, and rchar counts the bytes passed through read
  // calls, whether or not they came from the disk.
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  // Tells callers that the counter is unavailable; they then leave out their limit check.
  return -1;
}

// The longest exact form of a float is that of the smallest ones, 152 characters with a sign;
// a longer field is an overflow, whatever it holds.
TEST(NumberFields, AFieldLongerThanAnyFloatIsAnOverflow) {
  char exact[200];
  // The smallest float is 2^-149, which takes exactly 149 decimals: a sign, "0." and those digits
  // make 1 + 2 + 149 = 152 characters.
  std::snprintf(exact, sizeof exact, "%.149f",
                -static_cast<double>(std::numeric_limits<float>::denorm_min()));
  ASSERT_EQ(std::string(exact).size(), 152u);
  // Length alone decides at the limit: 152 zeros read as 0 while 153 overflow, although the value
  // is the same. The last row has 2 + 151 = 153 characters and overflows despite its harmless
  // leading 12.
  const std::vector<std::pair<std::string, int>> table = {
      {exact, 0},
      {std::string(exact) + "0", 6},
      {std::string(152, '0'), 0},
      {std::string(153, '0'), 6},
      {"12" + std::string(151, 'x'), 6},
  };
  for (const auto& [text, code] : table) {
    TempFolder folder;
    // The comma ends the field before the end of the file does, and it is not counted in the
    // field's length.
    folder.write("F.TXT", text + ",5");
    Files files(folder.path());
    files.openForReading("F.TXT");
    EXPECT_EQ(failureOf([&] { files.readNumberField(); }), code) << text;
  }
}

// The overflow comes before the rest of the field is read.
TEST(NumberFields, AHugeFieldIsRefusedAfterItsFirstChunk) {
  TempFolder folder;
  // 64 MiB of digits without a separator, so a reader that looked for the end of the field first
  // would go through all of it.
  folder.write("F.TXT", std::string(64 << 20, '7'));
  Files files(folder.path());
  files.openForReading("F.TXT");
  // Taken after the open, so the difference is what reading the field cost; the limit below is 1
  // MiB.
  const long long before = bytesReadSoFar();
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), 6);
  if (before >= 0) {
    EXPECT_LT(bytesReadSoFar() - before, 1 << 20);
  }
}

TEST(Bytes, ComeInOrderAndFewerOnlyAtTheEnd) {
  TempFolder folder;
  // The length is passed because the text holds a zero byte. The literal is split because E is a
  // hex digit and would otherwise join the \xFF escape.
  folder.write("P.GIF", std::string("AB\0\xFF"
                                    "E",
                                    5));
  Files files(folder.path());
  files.openForBytes("p.gif");
  EXPECT_EQ(files.readBytes(3), std::string("AB\0", 3));
  EXPECT_EQ(files.readBytes(3),
            "\xFF"
            "E");
  // At the end of the file a byte read returns nothing instead of failing, unlike a number field.
  EXPECT_EQ(files.readBytes(3), "");
}

// Skips inside the bytes read ahead, beyond them (a seek) and past the end, from a file far
// longer than one read-ahead: the bytes after each skip are the file's own.
TEST(Bytes, ASkipPassesOverExactlyThatManyBytes) {
  constexpr std::size_t kSize = 1 << 20;
  std::string bytes(kSize, '\0');
  // 251 is prime, so the pattern does not line up with buffers whose size is a power of two, and a
  // position wrong by such a size shows up as wrong bytes.
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = static_cast<char>(i % 251);
  TempFolder folder;
  folder.write("BIG.BMP", bytes);
  Files files(folder.path());
  files.openForBytes("big.bmp");
  // Tracks where the next read must start: 0, then 15, then 700025, and 700036 for the read after
  // the loop, still inside the 1048576 bytes.
  std::size_t at = 0;
  for (const std::size_t skip : {std::size_t{5}, std::size_t{700000}, std::size_t{1}}) {
    SCOPED_TRACE(skip);
    EXPECT_EQ(files.readBytes(10), bytes.substr(at, 10));
    at += 10;
    files.skipBytes(skip);
    at += skip;
  }
  EXPECT_EQ(files.readBytes(10), bytes.substr(at, 10));
  // A skip of 2^62 bytes goes far past the end. It must neither fail nor wrap round to an earlier
  // position; the next read just finds nothing.
  files.skipBytes(std::uint64_t{1} << 62);
  EXPECT_EQ(files.readBytes(10), "");
}

// A picture's bytes are its own: only text files lose a leading byte-order mark.
TEST(Bytes, KeepALeadingByteOrderMark) {
  TempFolder folder;
  folder.write("P.GIF",
               "\xEF\xBB\xBF"
               "GIF");
  Files files(folder.path());
  files.openForBytes("P.GIF");
  EXPECT_EQ(files.readBytes(6),
            "\xEF\xBB\xBF"
            "GIF");
}

TEST(Modes, ReadingOrWritingTheWrongWayFails) {
  TempFolder folder;
  folder.write("F.TXT", "1");
  Files files(folder.path());
  // With nothing open the code says so; once a file is open, the wrong kind of access gives the
  // other code, kBadFileMode.
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), kBadFileNameOrNumber);
  EXPECT_EQ(failureOf([&] { files.readBytes(1); }), kBadFileNameOrNumber);
  files.openForReading("F.TXT");
  EXPECT_EQ(failureOf([&] { files.writeText("x"); }), kBadFileMode);
  EXPECT_EQ(failureOf([&] { files.readBytes(1); }), kBadFileMode);
  // No close is needed between opens: each open takes the place of the one before, together with
  // its mode.
  files.openForBytes("F.TXT");
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), kBadFileMode);
  files.openForWriting("G.TXT");
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), kBadFileMode);
  files.closeAllFiles();
  files.closeAllFiles();  // harmless when nothing is open
}

TEST(Names, MatchExistingFilesWithoutCase) {
  TempFolder folder;
  folder.write("SKY.TSV", "sky");
  fs::create_directory(folder / "Tiles");
  folder.write("Tiles/Moss.tsv", "moss");
  Files files(folder.path());
  // Case is ignored in every part of a path, and "." and ".." are resolved on the way.
  for (const char* name : {"SKY.TSV", "sky.tsv", "Sky.Tsv", "./sky.tsv", "tiles/../SKY.tsv"})
    EXPECT_EQ(readWholeFile(files, name), "sky") << name;
  // A backslash separates folders like a slash, and a doubled slash counts as one.
  for (const char* name : {"TILES/MOSS.TSV", "tiles\\moss.TSV", "Tiles//moss.tsv"})
    EXPECT_EQ(readWholeFile(files, name), "moss") << name;
  // The result carries the name as it stands in the folder, not as it was asked for.
  EXPECT_EQ(files.resolve("sky.tsv"), folder / "SKY.TSV");
}

TEST(Names, PreferTheExactMatchElseTheFirstInOrder) {
  TempFolder folder;
  // Three names that differ in case alone; the test needs a file system that keeps them apart.
  folder.write("sky.tsv", "lower");
  folder.write("SKY.TSV", "upper");
  folder.write("Sky.tsv", "mixed");
  Files files(folder.path());
  EXPECT_EQ(readWholeFile(files, "sky.tsv"), "lower");
  EXPECT_EQ(readWholeFile(files, "Sky.tsv"), "mixed");
  // No entry matches exactly, so byte order decides, where capitals come before small letters:
  // SKY.TSV, Sky.tsv, sky.tsv.
  EXPECT_EQ(readWholeFile(files, "sKY.tsv"), "upper");  // "SKY.TSV" sorts first
}

TEST(Names, ThatNameNoFileAreBad) {
  TempFolder folder;
  Files files(folder.path());
  // Each of these leads to a folder or has no usable last part. The zero byte needs its length
  // given, or the string would end at "a", which is a valid name.
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("a/.."), std::string("/"), std::string("a\0b", 3)}) {
    EXPECT_EQ(failureOf([&] { files.openForWriting(name); }), kBadFileName) << name;
    EXPECT_EQ(failureOf([&] { files.openForReading(name); }), kBadFileName) << name;
  }
  // The refused writes must not have created anything, not even a temporary.
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

// A path typed on the command line is the user's own: it may lead out of the folder.
TEST(Names, MayReachBeyondTheFolderCaseInsensitively) {
  TempFolder parent;
  fs::create_directory(parent / "work");
  parent.write("SKY.TSV", "above");
  // The files object works in the subfolder, so each name below has to climb out of it or start
  // from the root.
  Files files(parent / "work");
  EXPECT_EQ(readWholeFile(files, "..\\sky.tsv"), "above");
  EXPECT_EQ(readWholeFile(files, (parent / "Sky.Tsv").string()), "above");
  EXPECT_EQ(readWholeFile(files, "./../work/../SKY.tsv"), "above");
}

TEST(Names, MissingFilesAndFoldersAndUnusablePaths) {
  TempFolder folder;
  fs::create_directory(folder / "Sub");
  folder.write("PLAIN.TXT", "x");
  // Opening a FIFO for reading would wait for a writer, so its kind has to be noticed without such
  // an open; otherwise this test hangs.
  ASSERT_EQ(mkfifo((folder / "PIPE.TSV").c_str(), 0600), 0);
  Files files(folder.path());
  // Three codes are told apart: a missing file in an existing folder, a missing folder or a plain
  // file used as one, and an entry that exists but is no regular file.
  EXPECT_EQ(failureOf([&] { files.openForReading("NONE.TSV"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { files.openForBytes("sub/NONE.GIF"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("NODIR/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForWriting("NODIR/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("plain.txt/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("SUB"); }), kPathFileAccessError);
  EXPECT_EQ(failureOf([&] { files.openForWriting("sub"); }), kPathFileAccessError);
  EXPECT_EQ(failureOf([&] { files.openForReading("pipe.tsv"); }), kPathFileAccessError);
}

// Files are streamed: a picture with 8 GiB behind its first bytes opens at once, and only a
// chunk of it is read.
TEST(Bytes, AreReadAsAStreamWhateverTheFileSize) {
  TempFolder folder;
  folder.write("BIG.GIF", "GIF87a");
  // The added part is a hole that reads as zero bytes, which the reads below expect after the six
  // written ones.
  fs::resize_file(folder / "BIG.GIF", 8ull << 30);  // sparse, so cheap
  Files files(folder.path());
  const long long before = bytesReadSoFar();
  files.openForBytes("BIG.GIF");
  EXPECT_EQ(files.readBytes(6), "GIF87a");
  EXPECT_EQ(files.readBytes(3), std::string(3, '\0'));
  EXPECT_EQ(files.readBytes(1), std::string(1, '\0'));  // and more is still there
  files.closeAllFiles();
  if (before >= 0) {
    EXPECT_LT(bytesReadSoFar() - before, 1 << 20);
  }
}

TEST(Writing, ANewFileKeepsTheNameAsGiven) {
  TempFolder folder;
  Files files(folder.path());
  writeWholeFile(files, "New.Tsv", "1,2\r\n");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"New.Tsv"}));
  EXPECT_EQ(folder.read("New.Tsv"), "1,2\r\n");
}

TEST(Writing, ReplacesAnExistingFileOfAnotherCaseKeepingItsNameAndMode) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  fs::permissions(folder / "SKY.TSV", fs::perms(0640));
  Files files(folder.path());
  // The name finds SKY.TSV despite its case. As the text goes into a new file that then takes the
  // old one's place, the old name and the mode 0640 have to be carried over.
  files.openForWriting("sky.tsv");
  files.writeText("new ");
  files.writeText("text");
  // Closing is what commits: the two pieces of text appear together under the old name.
  files.closeAllFiles();
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"SKY.TSV"}));
  EXPECT_EQ(folder.read("SKY.TSV"), "new text");
  EXPECT_EQ(fs::status(folder / "SKY.TSV").permissions(), fs::perms(0640));
}

TEST(Writing, TheOldFileStaysUntilTheNewOneIsComplete) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  Files files(folder.path());
  files.openForWriting("SKY.TSV");
  files.writeText("new");
  // The text is written but not committed, so another reader still gets the old content.
  EXPECT_EQ(folder.read("SKY.TSV"), "old");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"SKY.TSV"}))
      << "the new text waits unnamed";
  // No explicit close came before this: opening a file for reading commits the pending write
  // first, which is why the new text is read.
  EXPECT_EQ(readWholeFile(files, "SKY.TSV"), "new");  // reading another file commits the first
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"SKY.TSV"}));
}

TEST(Writing, AnUncommittedFileIsDiscarded) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  {
    // The inner scope destroys the object without a close, and that drops the half-written text
    // instead of committing it.
    Files files(folder.path());
    files.openForWriting("SKY.TSV");
    files.writeText("half");
  }
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"SKY.TSV"}));
  EXPECT_EQ(folder.read("SKY.TSV"), "old");
}

TEST(Writing, AFailedCommitLeavesTheOldFileAndNothingElse) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  Files files(folder.path());
  files.openForWriting("SKY.TSV");
  files.writeText("new");
  // The swap happens between open and close, so the target passed every check at the open and the
  // failure can only come from the commit.
  fs::rename(folder / "SKY.TSV", folder / "ASIDE");
  fs::create_directory(folder / "SKY.TSV");  // a rename cannot replace a folder with a file
  EXPECT_EQ(failureOf([&] { files.closeAllFiles(); }), kPathFileAccessError);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"ASIDE", "SKY.TSV"}));
  EXPECT_EQ(folder.read("ASIDE"), "old");
  // A failed commit also ends the write: the file counts as closed and cannot be written to again.
  EXPECT_EQ(failureOf([&] { files.writeText("x"); }), kBadFileNameOrNumber);  // nothing open
}

TEST(Writing, AFailedCommitOfANamedTemporaryRemovesIt) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  {
    // Forces a temporary with a name even where the file system offers unnamed ones, so that its
    // removal can be seen in the folder listing.
    ReplacementFile output(folder / "SKY.TSV", ReplacementFile::Temporary::kNamed);
    output.write("new");
    // The old file and the temporary. Without this check the test could pass with no temporary
    // ever having been visible.
    ASSERT_EQ(namesIn(folder.path()).size(), 2u);
    fs::rename(folder / "SKY.TSV", folder / "ASIDE");
    fs::create_directory(folder / "SKY.TSV");  // a rename cannot replace a folder with a file
    EXPECT_NE(failureOf([&] { output.commit(); }), 0);
  }
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"ASIDE", "SKY.TSV"}));
  EXPECT_EQ(folder.read("ASIDE"), "old");
}

TEST(Writing, AFullDiskFailsAndLeavesTheOldFile) {
  TempFolder folder;
  const fs::path disk = folder / "disk";
  ScratchMount mount(disk);
  // Mounting needs rights that a test run may lack, so the test is skipped then, not failed.
  if (!mount.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  Files files(disk);
  const std::string old(20000, 'o');
  writeWholeFile(files, "SKY.TSV", old);
  // The disk has room for the old 20000 bytes but not for 10 * 20000 more. Opening, writing and
  // closing share one check, since the shortage may be reported by a write or by the commit.
  const int code = failureOf([&] {
    files.openForWriting("sky.tsv");
    for (int i = 0; i < 10; ++i) files.writeText(std::string(20000, 'n'));
    files.closeAllFiles();
  });
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"SKY.TSV"}));
  // Reads through the same object, which shows that it can still be used after the failure.
  EXPECT_EQ(readWholeFile(files, "SKY.TSV"), old);
}

TEST(Writing, AReadOnlyDiskIsPermissionDenied) {
  TempFolder folder;
  const fs::path disk = folder / "disk";
  // A read-only mount lets even root write nothing, so this case works whatever user runs the
  // test.
  ScratchMount mount(disk, MS_RDONLY);
  if (!mount.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  Files files(disk);
  EXPECT_EQ(failureOf([&] { writeWholeFile(files, "SKY.TSV", "x"); }), kPermissionDenied);
}

TEST(Writing, AFileWithoutReadPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file; the error table covers EACCES";
  TempFolder folder;
  folder.write("SKY.TSV", "x");
  // Takes away every permission, so the open itself is what the system refuses.
  fs::permissions(folder / "SKY.TSV", fs::perms::none);
  Files files(folder.path());
  EXPECT_EQ(failureOf([&] { files.openForReading("SKY.TSV"); }), kPermissionDenied);
}

TEST(Writing, BytesRoundTrip) {
  TempFolder folder;
  std::string bytes;
  // All 256 byte values, among them zero, both line end characters and 26, DOS's end-of-file mark:
  // none may be translated or end the text early.
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  Files files(folder.path());
  writeWholeFile(files, "bsvtemp.tmp", bytes);
  EXPECT_EQ(readWholeFile(files, "BSVTEMP.TMP"), bytes);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"bsvtemp.tmp"}));
}

TEST(ErrorCodes, EachSystemErrorHasItsFailure) {
  // Several system errors share one code, for example EACCES, EPERM and EROFS, so a code alone
  // does not tell which of them occurred.
  const std::vector<std::pair<int, int>> table = {
      {ENOENT, kFileNotFound},        {ENOTDIR, kPathNotFound},     {EACCES, kPermissionDenied},
      {EPERM, kPermissionDenied},     {EROFS, kPermissionDenied},   {EISDIR, kPathFileAccessError},
      {ELOOP, kPathFileAccessError},  {ENOSPC, kDiskFull},          {EDQUOT, kDiskFull},
      {EIO, kDeviceIoError},          {EMFILE, kTooManyFiles},      {ENFILE, kTooManyFiles},
      {ENAMETOOLONG, kBadFileName},   {EINVAL, kBadFileName},       {EEXIST, kFileAlreadyExists},
      {EXDEV, kRenameAcrossDisks},    {ENOMEM, kOutOfMemory},       {ENOMEDIUM, kDiskNotReady},
      {ENXIO, kDiskNotReady},         {ENODEV, kDeviceUnavailable}, {EMEDIUMTYPE, kDiskMediaError},
      {EPROTO, kPathFileAccessError},
  };
  for (const auto& [error, code] : table) EXPECT_EQ(failureCodeForError(error), code) << error;
}

TEST(ErrorCodes, ANameTooLongIsABadFileName) {
  TempFolder folder;
  Files files(folder.path());
  // Linux file systems commonly allow 255 bytes for a name, so 300 fails as too long and not as
  // missing.
  EXPECT_EQ(failureOf([&] { files.openForReading(std::string(300, 'A')); }), kBadFileName);
}

// A folder of names that are awkward to list: mixed case, a leading dot, a leading blank, a comma,
// a backslash, a suffix in the middle, and a folder that looks like a tile.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.tsv", "A.TSV", "a.tsv", "c.TsV", ".hidden.tsv", "x.gif", "Y.GIF",
                             "notes.tsv.bak", "comma,name.tsv", " blank.tsv", "back\\slash.tsv"})
      folder.write(name, "0");
    fs::create_directory(folder / "folder.tsv");
  }
  TempFolder folder;
  // Declared after the folder, because members are built in this order and the path has to exist
  // first.
  Files files{folder.path()};
};

TEST_F(Listing, NamesTheMatchingFilesSortedAndWritesNothing) {
  const std::vector<std::string> before = namesIn(folder.path());
  // The order ignores case, and names equal but for case go by their bytes, so A.TSV precedes
  // a.tsv. The hidden file, the folder and notes.tsv.bak, whose suffix is not at the end, are left
  // out.
  EXPECT_EQ(files.listFiles("*.tsv"),
            (std::vector<std::string>{" blank.tsv", "A.TSV", "a.tsv", "b.tsv", "back\\slash.tsv",
                                      "c.TsV", "comma,name.tsv"}));
  EXPECT_EQ(files.listFiles("*.gif"), (std::vector<std::string>{"x.gif", "Y.GIF"}));
  EXPECT_EQ(namesIn(folder.path()), before);
  TempFolder empty;
  // No match gives an empty list, not a failure.
  EXPECT_TRUE(Files(empty.path()).listFiles("*.gif").empty());
  EXPECT_TRUE(namesIn(empty.path()).empty());
}

// A listed name is the entry itself, never a path, so every one of them opens.
TEST_F(Listing, EveryListedNameOpensAsTheEntryItIs) {
  // Now "back\slash.tsv" could mean two files: the entry of that name and slash.tsv in this
  // folder. The entry must win, or the read returns "elsewhere".
  fs::create_directory(folder / "back");
  folder.write("back/slash.tsv", "elsewhere");
  for (const std::string& name : files.listFiles("*.tsv"))
    EXPECT_EQ(readWholeFile(files, name), "0") << name;
}

TEST_F(Listing, APatternIsAStarAndASuffix) {
  EXPECT_EQ(failureOf([&] { files.listFiles(".tsv"); }), kBadFileName);
  // The setup writes 11 files; without the hidden one 10 remain, and the folder does not count.
  EXPECT_EQ(files.listFiles("*").size(), 10u);  // every regular, non-hidden file
}

// The operation and the name as the program gave it travel with a failure of a file operation.
TEST(FailureContext, NamesTheOperationAndTheFile) {
  TempFolder folder;
  folder.write("SHORT.TSV", "1");
  folder.write("LOCKED.TSV", "x");
  // Without a write permission bit the file is refused for writing whoever runs the test, which
  // one of the cases relies on.
  fs::permissions(folder / "LOCKED.TSV", fs::perms(0444));
  Files files(folder.path());
  // An action that has to fail, with the operation and name its failure must carry.
  struct Case {
    std::function<void()> action;
    std::string operation;
    std::string fileName;
  };
  const std::vector<Case> cases{
      {[&] { files.openForReading("NONE.TSV"); }, "opening", "NONE.TSV"},
      {[&] { files.openForBytes("none.gif"); }, "opening", "none.gif"},
      {[&] {
         // The file holds one number, so the open and the first read succeed and the second read
         // fails. The name expected is the one passed to the open, not SHORT.TSV as it stands in
         // the folder.
         files.openForReading("short.tsv");
         files.readNumberField();
         files.readNumberField();
       },
       "reading", "short.tsv"},
      {[&] { files.openForWriting("NODIR/X.TSV"); }, "writing", "NODIR/X.TSV"},
      {[&] { files.openForWriting("locked.tsv"); }, "writing", "locked.tsv"},
      {[&] { files.listFiles("tsv"); }, "listing", "tsv"},
  };
  for (const Case& c : cases) {
    try {
      // All cases use the same object one after another, so each failure also has to leave it
      // ready for the next open.
      c.action();
      ADD_FAILURE() << c.operation << " " << c.fileName << " did not fail";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.operation(), c.operation) << c.fileName;
      EXPECT_EQ(failure.fileName(), c.fileName) << c.operation;
    }
  }
  Failure plain(5);
  EXPECT_TRUE(plain.operation().empty());
  // The first context set is kept and later ones are ignored, so an outer caller may add its own
  // without checking: the result is "opening A".
  plain.setContext("opening", "A");
  plain.setContext("reading", "B");  // the innermost operation names it
  EXPECT_EQ(plain.operation() + " " + plain.fileName(), "opening A");
}

// A link is written through: the file it leads to is replaced, the link stays a link.
TEST(SpecialTargets, ASymbolicLinkIsWrittenThrough) {
  TempFolder folder;
  fs::create_directory(folder / "store");
  folder.write("store/REAL.TSV", "old");
  fs::permissions(folder / "store/REAL.TSV", fs::perms(0640));
  // A relative link target counts from the folder that holds the link, so it leads into store.
  fs::create_symlink("store/REAL.TSV", folder / "CAVE.TSV");
  fs::create_symlink("CAVE.TSV", folder / "SKY.TSV");  // a chain of two
  Files files(folder.path());
  // Renaming a new file onto the link's own name would put a plain file in its place and leave the
  // real one old; the next two checks would catch that.
  writeWholeFile(files, "cave.tsv", "through one");
  EXPECT_TRUE(fs::is_symlink(folder / "CAVE.TSV"));
  EXPECT_EQ(folder.read("store/REAL.TSV"), "through one");
  writeWholeFile(files, "sky.tsv", "through two");
  EXPECT_TRUE(fs::is_symlink(folder / "SKY.TSV"));
  EXPECT_EQ(folder.read("store/REAL.TSV"), "through two");
  // Neither the links' folder nor the target's may keep a temporary.
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.TSV", "SKY.TSV", "store"}));
  EXPECT_EQ(namesIn(folder / "store"), (std::vector<std::string>{"REAL.TSV"}));
  EXPECT_EQ(fs::status(folder / "store/REAL.TSV").permissions(), fs::perms(0640));
}

// A file mode and whether a write to such a file must be refused.
struct ModeCase {
  fs::perms mode;
  bool refused;
};

// Refused by its mode, not by open(): the program may run as root, which may write anything.
TEST(SpecialTargets, AFileWithoutAnyWritePermissionIsRefusedAndLeftAsItWas) {
  // What counts is whether any write bit is set: 0444, 0400 and 0555 have none, while 0644 and
  // 0604 have the owner's.
  for (const ModeCase c : {ModeCase{fs::perms(0444), true}, ModeCase{fs::perms(0400), true},
                           ModeCase{fs::perms(0555), true}, ModeCase{fs::perms(0644), false},
                           ModeCase{fs::perms(0604), false}}) {
    TempFolder folder;
    folder.write("CAVE.TSV", "old");
    fs::permissions(folder / "CAVE.TSV", c.mode);
    Files files(folder.path());
    const int code = failureOf([&] { writeWholeFile(files, "cave.tsv", "new"); });
    const auto mode = static_cast<int>(c.mode);
    EXPECT_EQ(code, c.refused ? kPathFileAccessError : 0) << std::oct << mode;
    EXPECT_EQ(folder.read("CAVE.TSV"), c.refused ? "old" : "new") << std::oct << mode;
    // The mode is the same afterwards in both outcomes, whether the write was refused or replaced
    // the file.
    EXPECT_EQ(fs::status(folder / "CAVE.TSV").permissions(), c.mode) << std::oct << mode;
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.TSV"}));
  }
}

// The next save of a file removes the temporaries that killed saves of it left; one a live
// writer holds, and those of other files, stay.
TEST(KilledSaves, TheNextSaveRemovesItsOwnStaleTemporaries) {
  TempFolder folder;
  folder.write("CAVE.TSV", "old");
  // A temporary's name is a dot, the target's name, ".quiltworks-" and six characters. The one
  // ending in "mine" has four, so it is not taken for a temporary and stays.
  folder.write(".CAVE.TSV.quiltworks-Stale1", "half");
  folder.write(".CAVE.TSV.quiltworks-Stale2", "");
  folder.write(".CAVE.TSV.quiltworks-InUse1", "busy");
  folder.write(".SKY.TSV.quiltworks-Other1", "other's");
  folder.write(".CAVE.TSV.quiltworks-mine", "not one of ours");
  const int live = ::open((folder / ".CAVE.TSV.quiltworks-InUse1").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  // This lock is what marks a writer as alive. It belongs to this open of the file, so the save
  // meets it as a foreign lock although both run in the same process.
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  Files files(folder.path());
  writeWholeFile(files, "cave.tsv", "new");
  ::close(live);
  EXPECT_EQ(namesIn(folder.path()),
            (std::vector<std::string>{".CAVE.TSV.quiltworks-InUse1", ".CAVE.TSV.quiltworks-mine",
                                      ".SKY.TSV.quiltworks-Other1", "CAVE.TSV"}));
  EXPECT_EQ(folder.read("CAVE.TSV"), "new");
}

// Where a file system has no unnamed files, saves go through a named temporary: a child that
// saves without end is killed at random moments, and the next save clears what it left.
TEST(KilledSaves, NamedTemporariesOfKilledSavesGoWithTheNextSave) {
  TempFolder folder;
  const fs::path target = folder / "CAVE.TSV";
  const std::string complete(4000, '7');
  folder.write("CAVE.TSV", complete);
  // A fixed seed gives the same delays in each run, though where a kill lands still depends on the
  // machine.
  std::mt19937 random(7);
  std::size_t leftBehind = 0;
  for (int kill = 0; kill < 60; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test framework, or a second process would go on with the
    // tests; it loops until killed, or leaves through _exit when a save fails.
    if (child == 0) {
      try {
        for (;;) {
          ReplacementFile output(target, ReplacementFile::Temporary::kNamed);
          output.write(complete);
          output.commit();
        }
      } catch (...) {
        ::_exit(1);
      }
    }
    // Between 0 and 2999 microseconds, so kills fall at different stages of a save.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Everything beside the tile itself is a leftover. The largest count is kept, since one kill
    // inside a save is enough to make the test meaningful.
    leftBehind = std::max(leftBehind, namesIn(folder.path()).size() - 1);
    // Checked after each kill: since a save replaces the file in one step, the tile must be whole
    // at any moment.
    ASSERT_EQ(folder.read("CAVE.TSV"), complete) << "a killed save damaged the file";
  }
  EXPECT_GT(leftBehind, 0u) << "no kill landed inside a save; the test proves nothing";
  Files files(folder.path());
  // A single ordinary save has to clear whatever is left from the rounds.
  writeWholeFile(files, "cave.tsv", complete);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.TSV"}));
}

// A store shared with another user of the folder: each refresh brings in what that user wrote
// meanwhile, and each file kept is noted, or refused with a failure code.
class SharedStore : public FolderStore {
 public:
  // The list of kept names is held by reference and belongs to the test, which can still read it
  // after the store has been moved into Files. The list and the folder must therefore outlive the
  // store.
  SharedStore(const TempFolder& folder, std::vector<std::string>& kept, int refusal = 0)
      : folder_(folder), kept_(kept), refusal_(refusal) {}

  void refresh() override {
    for (const auto& [name, bytes] : othersWrote) folder_.write(name, bytes);
    // Each file arrives once. Were it written again at a later refresh, it would overwrite what
    // the test had saved under that name since.
    othersWrote.clear();
  }
  void keep(const fs::path& path) override {
    // A refusal of 0 means that the store accepts the file; another value is thrown as the
    // failure's code, and nothing is noted.
    if (refusal_ != 0) throw Failure(refusal_);
    kept_.push_back(path.filename().string());
  }

  // Filled by the test before the store is handed over; the files reach the folder at the next
  // refresh.
  std::vector<std::pair<std::string, std::string>> othersWrote;

 private:
  const TempFolder& folder_;
  std::vector<std::string>& kept_;
  int refusal_;
};

TEST(KeptFolder, AListingShowsWhatAnotherUserWroteSince) {
  TempFolder folder;
  folder.write("MINE.TSV", "1");
  std::vector<std::string> kept;
  auto store = std::make_unique<SharedStore>(folder, kept);
  store->othersWrote = {{"THEIRS.TSV", "2"}};
  Files files(folder.path());
  files.keepIn(std::move(store));
  // THEIRS.TSV was not in the folder until a refresh wrote it, so its presence shows that the
  // listing refreshes the store before it reads the folder.
  EXPECT_EQ(files.listFiles("*.TSV"), (std::vector<std::string>{"MINE.TSV", "THEIRS.TSV"}));
}

TEST(KeptFolder, AWriteMeetsAnotherUsersNewFileWhateverItsCaseAndKeepsOnlyItsOwn) {
  TempFolder folder;
  folder.write("MINE.TSV", "1");
  std::vector<std::string> kept;
  auto store = std::make_unique<SharedStore>(folder, kept);
  store->othersWrote = {{"sky.Tsv", "theirs"}};
  Files files(folder.path());
  files.keepIn(std::move(store));
  // The refresh has to come before the name is looked up: then SKY.TSV finds the other user's
  // sky.Tsv and replaces its content. In the other order the folder would end up with two files.
  writeWholeFile(files, "SKY.TSV", "mine");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"MINE.TSV", "sky.Tsv"}));
  EXPECT_EQ(folder.read("sky.Tsv"), "mine");
  // Just the file written is handed to the store, under its name in the folder; MINE.TSV was not
  // touched and is not reported.
  EXPECT_EQ(kept, (std::vector<std::string>{"sky.Tsv"}));
}

TEST(KeptFolder, AWriteTheStoreRefusesFailsNamed) {
  TempFolder folder;
  std::vector<std::string> kept;
  Files files(folder.path());
  files.keepIn(std::make_unique<SharedStore>(folder, kept, kDiskFull));
  // Opening and writing succeed here, because the store is asked to keep the file when the write
  // is closed; that is where the refusal shows.
  files.openForWriting("SKY.TSV");
  files.writeText("mine");
  try {
    files.closeAllFiles();
    ADD_FAILURE() << "the refused write did not fail";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code(), kDiskFull);
    // The store throws a bare code, and the operation and the name are added on the way out.
    EXPECT_EQ(failure.operation() + " " + failure.fileName(), "writing SKY.TSV");
  }
  EXPECT_EQ(failureOf([&] { files.writeText("more"); }), kBadFileNameOrNumber);  // nothing open
}

}  // namespace
}  // namespace qw
