#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/FileErrors.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The code of the failure the action raises, or 0 when it raises none.
int failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<double> readNumbers(Files& files, std::size_t count) {
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(files.readNumberField());
  return numbers;
}

struct NumberCase {
  const char* name;
  std::string text;
  std::vector<double> numbers;
  bool endsAtEnd;  // nothing left unread after the numbers
};

class NumberFields : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFields, ReadAsExpected) {
  const NumberCase& c = GetParam();
  TempFolder folder;
  folder.write("F.TXT", c.text);
  Files files(folder.path());
  files.openForReading("F.TXT");
  EXPECT_EQ(readNumbers(files, c.numbers.size()), c.numbers);
  EXPECT_EQ(files.atEndOfFile(), c.endsAtEnd);
}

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
        NumberCase{"LineFeedInsideAFieldDoesNotEndIt", "12\n13,5", {12, 5}, true},
        NumberCase{"OnlyOneSeparatorIsConsumed", "1,,", {1, 0}, true},
        NumberCase{"SixteenthLineStaysUnread", "1\r\n2\r\n", {1}, false},
        NumberCase{"LeadingNumericPart", "12x,x,-3,+4,2.5,1e2", {12, 0, -3, 4, 2.5, 100}, true},
        NumberCase{
            "LooserNumbers", ".5,5.,1e,1E+2,2e-1,-0,+,-.", {0.5, 5, 1, 100, 0.2, 0, 0, 0}, true},
        NumberCase{"TooSmallIsZero", "1e-400", {0}, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NumberFields, FailWithInputPastEndWhenNoByteIsLeft) {
  for (const std::string text : {"", "   ", "1,2", "1,2\r\n"}) {
    TempFolder folder;
    folder.write("F.TXT", text);
    Files files(folder.path());
    files.openForReading("F.TXT");
    const int code = failureOf([&] {
      while (true) files.readNumberField();
    });
    EXPECT_EQ(code, kInputPastEndOfFile) << text;
  }
}

TEST(NumberFields, BeyondSinglePrecisionIsAnOverflow) {
  for (const std::string text :
       {"1e39", "-4e38", "1e400", "1000000000000000000000000000000000000000"}) {
    TempFolder folder;
    folder.write("F.TXT", text);
    Files files(folder.path());
    files.openForReading("F.TXT");
    EXPECT_EQ(failureOf([&] { files.readNumberField(); }), 6) << text;
  }
}

TEST(TextFields, OneListingLineIsOneField) {
  TempFolder folder;
  folder.write("files.tmp", "A.TSV\r\n  LEAD.TSV\r\nTWO WORDS\r\na,b\rc\n\nd");
  Files files(folder.path());
  files.openForReading("files.tmp");
  std::vector<std::string> fields;
  while (!files.atEndOfFile()) fields.push_back(files.readTextField());
  EXPECT_EQ(fields,
            (std::vector<std::string>{"A.TSV", "LEAD.TSV", "TWO WORDS", "a", "b", "c\n\nd"}));
  EXPECT_EQ(files.readTextField(), "");
}

TEST(TextFields, KeepEveryByteAsItIs) {
  TempFolder folder;
  const std::string bytes = "\xFF\xE9\x01\x80z";
  folder.write("F.TXT", bytes + "\r\n");
  Files files(folder.path());
  files.openForReading("F.TXT");
  EXPECT_EQ(files.readTextField(), bytes);
  EXPECT_TRUE(files.atEndOfFile());
}

TEST(Bytes, ComeInOrderAndFewerOnlyAtTheEnd) {
  TempFolder folder;
  folder.write("P.GIF", std::string("AB\0\xFF"
                                    "E",
                                    5));
  Files files(folder.path());
  files.openForBytes("p.gif");
  EXPECT_EQ(files.readBytes(3), std::string("AB\0", 3));
  EXPECT_FALSE(files.atEndOfFile());
  EXPECT_EQ(files.readBytes(3),
            "\xFF"
            "E");
  EXPECT_TRUE(files.atEndOfFile());
  EXPECT_EQ(files.readBytes(3), "");
}

TEST(Modes, ReadingOrWritingTheWrongWayFails) {
  TempFolder folder;
  folder.write("F.TXT", "1");
  Files files(folder.path());
  EXPECT_EQ(failureOf([&] { files.readNumberField(); }), kBadFileNameOrNumber);
  EXPECT_EQ(failureOf([&] { files.atEndOfFile(); }), kBadFileNameOrNumber);
  files.openForReading("F.TXT");
  EXPECT_EQ(failureOf([&] { files.writeText("x"); }), kBadFileMode);
  EXPECT_EQ(failureOf([&] { files.readBytes(1); }), kBadFileMode);
  files.openForBytes("F.TXT");
  EXPECT_EQ(failureOf([&] { files.readTextField(); }), kBadFileMode);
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
  for (const char* name : {"SKY.TSV", "sky.tsv", "Sky.Tsv", "./sky.tsv", "tiles/../SKY.tsv"})
    EXPECT_EQ(files.readWholeFile(name), "sky") << name;
  for (const char* name : {"TILES/MOSS.TSV", "tiles\\moss.TSV", "Tiles//moss.tsv"})
    EXPECT_EQ(files.readWholeFile(name), "moss") << name;
  EXPECT_EQ(files.resolve("sky.tsv"), folder / "SKY.TSV");
}

TEST(Names, PreferTheExactMatchElseTheFirstInOrder) {
  TempFolder folder;
  folder.write("sky.tsv", "lower");
  folder.write("SKY.TSV", "upper");
  folder.write("Sky.tsv", "mixed");
  Files files(folder.path());
  EXPECT_EQ(files.readWholeFile("sky.tsv"), "lower");
  EXPECT_EQ(files.readWholeFile("Sky.tsv"), "mixed");
  EXPECT_EQ(files.readWholeFile("sKY.tsv"), "upper");  // "SKY.TSV" sorts first
}

TEST(Names, ThatNameNoFileAreBad) {
  TempFolder folder;
  Files files(folder.path());
  for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                  std::string("a/.."), std::string("/"), std::string("a\0b", 3)}) {
    EXPECT_EQ(failureOf([&] { files.openForWriting(name); }), kBadFileName) << name;
    EXPECT_EQ(failureOf([&] { files.openForReading(name); }), kBadFileName) << name;
  }
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

// A path typed on the command line is the user's own: it may lead out of the folder.
TEST(Names, MayReachBeyondTheFolderCaseInsensitively) {
  TempFolder parent;
  fs::create_directory(parent / "work");
  parent.write("SKY.TSV", "above");
  Files files(parent / "work");
  EXPECT_EQ(files.readWholeFile("..\\sky.tsv"), "above");
  EXPECT_EQ(files.readWholeFile((parent / "Sky.Tsv").string()), "above");
  EXPECT_EQ(files.readWholeFile("./../work/../SKY.tsv"), "above");
}

TEST(Names, MissingFilesAndFoldersAndUnusablePaths) {
  TempFolder folder;
  fs::create_directory(folder / "Sub");
  folder.write("PLAIN.TXT", "x");
  ASSERT_EQ(mkfifo((folder / "PIPE.TSV").c_str(), 0600), 0);
  Files files(folder.path());
  EXPECT_EQ(failureOf([&] { files.openForReading("NONE.TSV"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { files.openForBytes("sub/NONE.GIF"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("NODIR/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForWriting("NODIR/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("plain.txt/X.TSV"); }), kPathNotFound);
  EXPECT_EQ(failureOf([&] { files.openForReading("SUB"); }), kPathFileAccessError);
  EXPECT_EQ(failureOf([&] { files.openForWriting("sub"); }), kPathFileAccessError);
  EXPECT_EQ(failureOf([&] { files.openForReading("pipe.tsv"); }), kPathFileAccessError);
  EXPECT_EQ(failureOf([&] { files.deleteFile("NONE.TSV"); }), kFileNotFound);
  EXPECT_EQ(failureOf([&] { files.deleteFile("sub"); }), kPathFileAccessError);
}

TEST(Names, FilesOver64MiBAreRefused) {
  TempFolder folder;
  folder.write("BIG.GIF", "");
  fs::resize_file(folder / "BIG.GIF", (64u << 20) + 1);  // sparse, so cheap
  Files files(folder.path());
  EXPECT_EQ(failureOf([&] { files.openForBytes("BIG.GIF"); }), kOutOfMemory);
}

TEST(Writing, ANewFileKeepsTheNameAsGiven) {
  TempFolder folder;
  Files files(folder.path());
  files.writeBytes("New.Tsv", "1,2\r\n");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"New.Tsv"}));
  EXPECT_EQ(folder.read("New.Tsv"), "1,2\r\n");
}

TEST(Writing, ReplacesAnExistingFileOfAnotherCaseKeepingItsNameAndMode) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  fs::permissions(folder / "SKY.TSV", fs::perms(0640));
  Files files(folder.path());
  files.openForWriting("sky.tsv");
  files.writeText("new ");
  files.writeText("text");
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
  EXPECT_EQ(folder.read("SKY.TSV"), "old");
  EXPECT_EQ(namesIn(folder.path()).size(), 2u);  // the new text waits beside it
  files.openForReading("SKY.TSV");               // opening another file commits the first
  EXPECT_EQ(files.readTextField(), "new");
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"SKY.TSV"}));
}

TEST(Writing, AnUncommittedFileIsDiscarded) {
  TempFolder folder;
  folder.write("SKY.TSV", "old");
  {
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
  for (const std::string& name : namesIn(folder.path()))
    if (name != "SKY.TSV") fs::remove(folder / name);  // the rename now has nothing to move
  EXPECT_EQ(failureOf([&] { files.closeAllFiles(); }), kFileNotFound);
  EXPECT_EQ(folder.read("SKY.TSV"), "old");
  EXPECT_EQ(failureOf([&] { files.writeText("x"); }), kBadFileNameOrNumber);  // nothing open
}

// A small file system of its own, mounted for one test; needs root.
class ScratchMount {
 public:
  ScratchMount(const fs::path& where, unsigned long flags)
      : where_(where), mounted_(::mount("none", where.c_str(), "tmpfs", flags, "size=64k") == 0) {}
  ~ScratchMount() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path where_;
  bool mounted_;
};

TEST(Writing, AFullDiskFailsAndLeavesTheOldFile) {
  TempFolder folder;
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  ScratchMount mount(disk, 0);
  if (!mount.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  Files files(disk);
  const std::string old(20000, 'o');
  files.writeBytes("SKY.TSV", old);
  const int code = failureOf([&] {
    files.openForWriting("sky.tsv");
    for (int i = 0; i < 10; ++i) files.writeText(std::string(20000, 'n'));
    files.closeAllFiles();
  });
  EXPECT_EQ(code, kDiskFull);
  EXPECT_EQ(namesIn(disk), (std::vector<std::string>{"SKY.TSV"}));
  EXPECT_EQ(files.readWholeFile("SKY.TSV"), old);
}

TEST(Writing, AReadOnlyDiskIsPermissionDenied) {
  TempFolder folder;
  const fs::path disk = folder / "disk";
  fs::create_directory(disk);
  ScratchMount mount(disk, MS_RDONLY);
  if (!mount.mounted()) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  Files files(disk);
  EXPECT_EQ(failureOf([&] { files.writeBytes("SKY.TSV", "x"); }), kPermissionDenied);
}

TEST(Writing, AFileWithoutReadPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any file; the error table covers EACCES";
  TempFolder folder;
  folder.write("SKY.TSV", "x");
  fs::permissions(folder / "SKY.TSV", fs::perms::none);
  Files files(folder.path());
  EXPECT_EQ(failureOf([&] { files.openForReading("SKY.TSV"); }), kPermissionDenied);
}

TEST(Writing, BytesRoundTripAndDeletionRemovesTheFile) {
  TempFolder folder;
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  Files files(folder.path());
  files.writeBytes("bsvtemp.tmp", bytes);
  EXPECT_EQ(files.readWholeFile("BSVTEMP.TMP"), bytes);
  files.deleteFile("BsvTemp.tmp");
  EXPECT_TRUE(namesIn(folder.path()).empty());
}

TEST(ErrorCodes, EachSystemErrorHasItsFailure) {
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
  EXPECT_EQ(failureOf([&] { files.openForReading(std::string(300, 'A')); }), kBadFileName);
}

class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.tsv", "A.TSV", "a.tsv", "c.TsV", ".hidden.tsv", "x.gif", "Y.GIF",
                             "notes.tsv.bak", "comma,name.tsv", " blank.tsv"})
      folder.write(name, "0");
    fs::create_directory(folder / "folder.tsv");
  }
  TempFolder folder;
  Files files{folder.path()};
};

TEST_F(Listing, NamesTheMatchingFilesSortedOneALine) {
  files.runShell("dir *.tsv /b >files.tmp");
  EXPECT_EQ(folder.read("files.tmp"), "A.TSV\r\na.tsv\r\nb.tsv\r\nc.TsV\r\n");
  files.runShell("dir *.gif /b >files.tmp");
  EXPECT_EQ(folder.read("files.tmp"), "x.gif\r\nY.GIF\r\n");
}

TEST_F(Listing, LeavesOutItselfAndIsEmptyWhenNothingMatches) {
  files.runShell("dir *.tsv /b >LIST.TSV");
  EXPECT_EQ(folder.read("LIST.TSV"), "A.TSV\r\na.tsv\r\nb.tsv\r\nc.TsV\r\n");
  TempFolder empty;
  Files none(empty.path());
  none.runShell("dir *.gif /b >files.tmp");
  EXPECT_EQ(namesIn(empty.path()), (std::vector<std::string>{"files.tmp"}));
  EXPECT_EQ(empty.read("files.tmp"), "");
}

TEST_F(Listing, AnyOtherCommandIsUnavailable) {
  for (const char* command :
       {"", "dir", "dir *.bas /b >files.tmp", "DIR *.TSV /B >FILES.TMP", "dir *.tsv /b > files.tmp",
        "dir *.tsv /b >", "dir *.tsv /b >files.tmp extra", "dir *.tsv /b >a;rm x",
        "dir *.tsv /b >a|b", "dir *.tsv /b >>files.tmp", " dir *.tsv /b >files.tmp",
        "dir *.tsv  /b >files.tmp", "ls > files.tmp"})
    EXPECT_EQ(failureOf([&] { files.runShell(command); }), kFeatureUnavailable) << command;
  EXPECT_FALSE(fs::exists(folder / "files.tmp"));
}

}  // namespace
}  // namespace qw
