/*
 * Drives the editor's load, save, save-as and data-export commands and checks the files, names and
 * screens they leave. Some tests queue answers in an EditorHarness and then press the command key;
 * others let runHeadless play a whole key script in a temporary folder and check the exit status.
 * Parameter structs hold the table rows, and the test body of each suite arranges the files, plays
 * the keys and compares the folder afterwards. Two guard classes change a process limit or a
 * folder's access and restore it on destruction. The last test kills a spawned program during its
 * saves and reads the tile after each kill.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli/Application.h"
#include "files/DataExport.h"
#include "files/TileCommands.h"
#include "files/TileFile.h"
#include "support/EditorFixtures.h"
#include "support/EditorHarness.h"
#include "support/FolderNames.h"
#include "support/PngReadBack.h"

extern char** environ;

namespace qw {
namespace {

using testing::EditorHarness;
using testing::namesIn;
using testing::patternTile;
using testing::TempFolder;

const std::string kEnter = "\r";
const std::string kEscape = "\x1B";
const std::string kBackspace = "\b";

// The keys answer the prompts that follow the save-as key: the characters of the name, Enter, then
// n for a tile file or y for DATA statements. fileNameAfter is the name the editor keeps, without
// an extension.
struct Dialogue {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::string> filesAfter;
  std::string fileNameAfter;
};
void PrintTo(const Dialogue& param, std::ostream* out) {
  *out << param.name;
}

class SaveAsDialogue : public ::testing::TestWithParam<Dialogue> {};

TEST_P(SaveAsDialogue, TakesOnlyLettersAndDigitsUpToEightAndWritesTheChosenKind) {
  const Dialogue& dialogue = GetParam();
  EditorHarness harness;
  harness.state().Tile = patternTile();
  // The answers must be waiting before the command key, because press runs the whole command and
  // the prompts draw on the queue meanwhile.
  for (const auto& key : dialogue.keys) harness.queue({key});
  harness.press("a");

  EXPECT_EQ(namesIn(harness.folder.path()), dialogue.filesAfter);
  EXPECT_EQ(harness.state().FileName, dialogue.fileNameAfter);
  EXPECT_TRUE(harness.frontend->keys.empty()) << "the dialogue stopped before its last key";
  // The emptiness check comes first because the Escape case leaves no file and [0] would be out of
  // range. A .bas file holds DATA statements, which readTileFile is not asked to read.
  if (!dialogue.filesAfter.empty() && dialogue.filesAfter[0].ends_with(".tsv")) {
    TileGrid read;
    readTileFile(harness.platform.files, dialogue.filesAfter[0], read);
    EXPECT_EQ(read, patternTile());
  }
}

// In BackspaceRemovesAndIsHarmlessWhenEmpty the name goes from empty to X, back to empty, stays
// empty at the next backspace and ends as Y. In the DATA case Enter, Escape and x are ignored at
// the kind question until y answers it. An empty string among the keys stands for a poll that
// found no key.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaveAsDialogue,
    ::testing::Values(
        Dialogue{"LowerCaseIsUpperCased", {"s", "k", "y", kEnter, "n"}, {"SKY.tsv"}, "SKY"},
        Dialogue{"PunctuationAndBlanksIgnored",
                 {"a", "-", "_", ".", " ", "b", kEnter, "n"},
                 {"AB.tsv"},
                 "AB"},
        Dialogue{"NinthCharacterIgnored",
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", kEnter, "n"},
                 {"12345678.tsv"},
                 "12345678"},
        Dialogue{"BackspaceRemovesAndIsHarmlessWhenEmpty",
                 {kBackspace, "x", kBackspace, kBackspace, "y", kEnter, "n"},
                 {"Y.tsv"},
                 "Y"},
        Dialogue{"EnterOnAnEmptyNameAndPollsWithoutKeysIgnored",
                 {"", kEnter, "", "q", "", kEnter, "", "n"},
                 {"Q.tsv"},
                 "Q"},
        Dialogue{"ExtendedKeysIgnored", {keys::kUp, "z", keys::kF1, kEnter, "n"}, {"Z.tsv"}, "Z"},
        Dialogue{"DataStatementsAfterIgnoringEscapeAndOtherKeys",
                 {"d", kEnter, kEscape, "x", "y"},
                 {"D.bas"},
                 "D"},
        Dialogue{"EscapeAtTheNameWritesNothing", {"e", kEscape}, {}, "UNTITLED"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SaveCommand, AnUntitledTileOpensTheDialogueANamedOneIsWrittenAtOnce) {
  EditorHarness harness;
  harness.state().Tile = patternTile();
  harness.queue({"u", kEnter, "n"});
  harness.press("S");
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"U.tsv"});

  harness.state().Tile(0, 0) = 99;
  harness.press("s");  // no keys queued: a prompt would end the run
  TileGrid read;
  readTileFile(harness.platform.files, "U.tsv", read);
  EXPECT_EQ(read(0, 0), 99);
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"U.tsv"});
}

TEST(SaveCommand, AfterADataExportSWritesTheTileFileOfTheTypedName) {
  EditorHarness harness;
  // y picks the DATA export. D becomes the tile's name but D.bas does not become its file, so the
  // later S writes D.tsv beside it, and as no such file exists yet it asks nothing.
  harness.queue({"d", kEnter, "y"});
  harness.press("A");
  harness.press("S");
  EXPECT_EQ(namesIn(harness.folder.path()), (std::vector<std::string>{"D.bas", "D.tsv"}));
}

TEST(SaveAndLoad, ATileSavedWithAOrSComesBackWithL) {
  EditorHarness harness;
  TileGrid tile = patternTile();
  tile(7, 7) = 300;  // only a file can bring such a value, and it must survive
  harness.state().Tile = tile;
  harness.queue({"r", "t", kEnter, "n"});
  harness.press("A");
  harness.state().Tile(0, 0) = 1;
  harness.press("S");
  tile(0, 0) = 1;

  // Tile and name are wiped in memory, so what the last two checks see can only have come from the
  // file.
  harness.state().Tile = TileGrid{};
  harness.state().FileName = "UNTITLED";
  harness.queue({"y", kEnter});  // the changed tile is given up
  harness.press("L");
  EXPECT_EQ(harness.state().Tile, tile);
  EXPECT_EQ(harness.state().FileName, "RT");
}

TEST(LoadCommand, TheChosenFileReplacesTheTileAndNamesIt) {
  EditorHarness harness;
  harness.folder.write("STONE.tsv", tileFileText(patternTile()));
  harness.queue({kEnter});
  harness.press("L");
  EXPECT_EQ(harness.state().Tile, patternTile());
  EXPECT_EQ(harness.state().FileName, "STONE");
  EXPECT_EQ(harness.state().AutoUndoTile, TileGrid{}) << "a load takes no undo snapshot";
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"STONE.tsv"});
}

TEST(LoadCommand, EscapeLeavesTileAndNameAndRemovesTheListing) {
  EditorHarness harness;
  harness.folder.write("STONE.tsv", tileFileText(patternTile()));
  harness.state().FileName = "KEEP";
  harness.queue({keys::kDown, kEscape});
  harness.press("L");
  EXPECT_EQ(harness.state().Tile, TileGrid{});
  EXPECT_EQ(harness.state().FileName, "KEEP");
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"STONE.tsv"});
}

TEST(LoadCommand, AFolderWithoutTileFilesShowsTheMessageAndLeavesItsKeyUnread) {
  EditorHarness harness;
  harness.folder.write("NOTES.TXT", "1,2,3");
  harness.state().Tile(4, 4) = 12;
  harness.queue({"y", "", "L"});  // "y" gives up the changed tile
  harness.press("L");
  EXPECT_EQ(harness.state().Tile(4, 4), 12);
  EXPECT_EQ(harness.state().FileName, "UNTITLED");
  // y answered the question and the empty entry passed as a poll without a key. L closed the
  // message but was not taken from the queue, so it is still there for the next command.
  ASSERT_EQ(harness.frontend->keys.size(), 1u);
  EXPECT_EQ(harness.frontend->keys.front(), "L") << "the closing key is the next command";
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"NOTES.TXT"});
}

// The no-tile-files message, line by line from the top-left text cell, before the key closes it.
TEST(LoadCommand, TheNoTileFilesMessageReadsLineByLine) {
  // Copies the pixels at the first wait, when the message is on screen, and keeps that copy
  // through later waits. The base class still serves the keys, so the command runs on as usual.
  struct SnapshotAtWait : testing::QueuedFrontend {
    const Screen* screen = nullptr;
    std::optional<std::vector<std::uint8_t>> seen;
    bool waitKey(std::optional<double> seconds) override {
      if (!seen) seen.emplace(screen->pixels().begin(), screen->pixels().end());
      return QueuedFrontend::waitKey(seconds);
    }
  };
  TempFolder folder;
  SnapshotAtWait* frontend = nullptr;
  // The factory hands ownership of the frontend to its caller and keeps a plain pointer, which is
  // valid only while that owner lives. The pointer is null until the factory has run, so the keys
  // are set after the editor is built.
  Platform platform(folder.path(), [&frontend](const Screen& screen) {
    auto made = std::make_unique<SnapshotAtWait>();
    made->screen = &screen;
    frontend = made.get();
    return made;
  });
  Editor editor(platform);
  frontend->keys = {"x"};
  loadCommand(editor);
  ASSERT_TRUE(frontend->seen);
  Screen shown;
  shown.setPixels(*frontend->seen);
  const std::vector<std::string> lines{"There has been a loading error!",
                                       "",
                                       "It can be caused by having no",
                                       "TSV files in the directory, or",
                                       "this program is being run on an",
                                       "older dos.",
                                       "",
                                       "If it is the latter that is the",
                                       "problem you may still load the",
                                       "tile by typing the filename after",
                                       "the EXE name."};
  // Each line is drawn alone on a blank screen and its band of 8 pixel rows is compared over the
  // full width, so stray pixels beside the text fail too. Text rows count from 1, pixel rows from
  // 0: for i = 2 the text goes to row 3 and y runs from 16 to 23.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Screen expected;
    expected.locateText(static_cast<int>(i) + 1, 1);
    expected.printText(lines[i], true);
    for (int x = 0; x < Screen::kWidth; ++x)
      for (int y = int(i) * 8; y < int(i) * 8 + 8; ++y)
        ASSERT_EQ(shown.readPixel(x, y), expected.readPixel(x, y)) << "line " << i + 1;
  }
}

// S and A write over a file that is not the tile's own, or that changed on disk since the tile
// was loaded or saved, only after the question N asks; N writes nothing.
struct Overwrite {
  const char* name;
  std::string commandLine;
  std::function<void(EditorHarness&)> arrange;  // the files and the tile before the key
  std::string key;
  std::vector<std::string> answers;  // the last one answers the question
  std::string file;
  bool written;
};
void PrintTo(const Overwrite& param, std::ostream* out) {
  *out << param.name;
}

// One row of a tile instead of fifteen, so its text cannot equal that of a whole tile.
const std::string kOldText = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n";

// Needs a folder without other tile files, since Enter takes the first one listed. The cell is set
// directly after the load, so the tile can differ from what the file holds.
void loadStone(EditorHarness& harness) {
  harness.folder.write("STONE.tsv", tileFileText(patternTile()));
  harness.queue({kEnter});
  harness.press("L");
  harness.state().Tile(0, 0) = 1;
}

// The tile is put in place without a load, so the editor has no link between it and the file
// written here.
void otherFile(EditorHarness& harness, const std::string& name) {
  harness.folder.write(name, kOldText);
  harness.state().Tile = patternTile();
}

// Rewritten in place: the same file, a later time.
void changeStoneOnDisk(EditorHarness& harness) {
  // The time is taken before the write and moved 2 seconds on, so the difference shows even when
  // load and rewrite fall within one tick of the file system's clock.
  const std::filesystem::path stone = harness.folder / "STONE.tsv";
  const auto loaded = std::filesystem::last_write_time(stone);
  harness.folder.write("STONE.tsv", kOldText);
  std::filesystem::last_write_time(stone, loaded + std::chrono::seconds(2));
}

// Rewritten in place with the same size, its time then set back as touch -r or cp -p do.
void rewriteStoneKeepingSizeAndTime(EditorHarness& harness) {
  const std::filesystem::path stone = harness.folder / "STONE.tsv";
  const auto loaded = std::filesystem::last_write_time(stone);
  std::string text = harness.folder.read("STONE.tsv");
  text[0] = text[0] == '9' ? '8' : '9';
  // Past the clock tick of the load, so the change time can differ at all.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Opened for reading and writing, the file is neither truncated nor replaced. The temporary
  // stream closes at the end of this statement, so the bytes are written before the time is set
  // back; a later flush would stamp a new time.
  std::ofstream(stone, std::ios::binary | std::ios::in | std::ios::out) << text;
  // Size, modification time and inode now match those at the load; only the change time, which
  // this call also updates, still tells of the rewrite.
  std::filesystem::last_write_time(stone, loaded);
}

class OverwriteQuestion : public ::testing::TestWithParam<Overwrite> {};

TEST_P(OverwriteQuestion, ComesBeforeAnotherFileIsWritten) {
  const Overwrite& run = GetParam();
  EditorHarness harness(run.commandLine);
  // arrange may press keys of its own and use up their answers, so the answers of the case are
  // queued only after it.
  run.arrange(harness);
  // Read after arrange, which may write the file a second time; this is the text that must survive
  // an N.
  const std::string before = harness.folder.read(run.file);
  for (const std::string& answer : run.answers) harness.queue({answer});
  harness.press(run.key);
  EXPECT_TRUE(harness.frontend->keys.empty()) << "no question took the answer";
  EXPECT_EQ(harness.state().LastKey, keys::upperCased(run.answers.back()));
  const TileGrid& tile = harness.state().Tile;
  const std::string tileText = run.file.ends_with(".bas") ? dataFileText(tile) : tileFileText(tile);
  EXPECT_EQ(harness.folder.read(run.file), run.written ? tileText : before);
  // With A the typed name must not stick after a refusal. The tile is untitled before the key in
  // these cases, also in the one where the N command has put a new tile in place of STONE. With S
  // the tile already had its name.
  if (!run.written && run.key == "A") {
    EXPECT_EQ(harness.state().FileName, "UNTITLED") << "a refused save-as named the tile";
  }
}

// The answers to A run through three prompts: name and Enter, kind, then the question. So n, y
// means a tile file, overwritten, while y, n means a DATA export, refused. S has only the
// question.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteQuestion,
    ::testing::Values(Overwrite{"SaveAsOverAnotherFileYes",
                                "",
                                [](EditorHarness& harness) { otherFile(harness, "other.tsv"); },
                                "A",
                                {"o", "t", "h", "e", "r", kEnter, "n", "y"},
                                "other.tsv",
                                true},
                      Overwrite{"SaveAsOverAnotherFileNo",
                                "",
                                [](EditorHarness& harness) { otherFile(harness, "other.tsv"); },
                                "A",
                                {"o", "t", "h", "e", "r", kEnter, "n", "n"},
                                "other.tsv",
                                false},
                      Overwrite{"DataExportOverAnExistingFileNo",
                                "",
                                [](EditorHarness& harness) { otherFile(harness, "D.bas"); },
                                "A",
                                {"d", kEnter, "y", "n"},
                                "D.bas",
                                false},
                      Overwrite{"DataExportOverAnExistingFileYes",
                                "",
                                [](EditorHarness& harness) { otherFile(harness, "D.bas"); },
                                "A",
                                {"d", kEnter, "y", "y"},
                                "D.bas",
                                true},
                      Overwrite{"SaveAsOntoTheLoadedNameAfterANewTile",
                                "",
                                [](EditorHarness& harness) {
                                  loadStone(harness);
                                  // The changed tile is given up, and with it the tie to
                                  // STONE.tsv: typing the same name again counts as another file.
                                  harness.queue({"y"});
                                  harness.press("N");
                                },
                                "A",
                                {"s", "t", "o", "n", "e", kEnter, "n", "n"},
                                "STONE.tsv",
                                false},
                      // sky.txt is saved as SKY.tsv, which is another file.
                      Overwrite{"SaveOfATileWhoseNameShortensOntoAnotherFile",
                                "sky.txt",
                                [](EditorHarness& harness) {
                                  harness.folder.write("sky.txt", tileFileText(patternTile()));
                                  harness.folder.write("SKY.tsv", kOldText);
                                  harness.start();
                                },
                                "S",
                                {"n"},
                                "SKY.tsv",
                                false},
                      Overwrite{"SaveOverTheLoadedFileChangedOnDiskNo",
                                "",
                                [](EditorHarness& harness) {
                                  loadStone(harness);
                                  changeStoneOnDisk(harness);
                                },
                                "S",
                                {"n"},
                                "STONE.tsv",
                                false},
                      Overwrite{"SaveOverTheLoadedFileChangedOnDiskYes",
                                "",
                                [](EditorHarness& harness) {
                                  loadStone(harness);
                                  changeStoneOnDisk(harness);
                                },
                                "S",
                                {"y"},
                                "STONE.tsv",
                                true},
                      Overwrite{"SaveOverTheLoadedFileRewrittenKeepingSizeAndTime",
                                "",
                                [](EditorHarness& harness) {
                                  loadStone(harness);
                                  rewriteStoneKeepingSizeAndTime(harness);
                                },
                                "S",
                                {"n"},
                                "STONE.tsv",
                                false},
                      Overwrite{"SaveOverTheLoadedFileReplacedByAnother",
                                "",
                                [](EditorHarness& harness) {
                                  loadStone(harness);
                                  // NEW carries the text STONE.tsv was loaded with, so comparing
                                  // contents would find nothing; the rename puts a different file
                                  // under the old name.
                                  harness.folder.write("NEW", tileFileText(patternTile()));
                                  std::filesystem::rename(harness.folder / "NEW",
                                                          harness.folder / "STONE.tsv");
                                },
                                "S",
                                {"n"},
                                "STONE.tsv",
                                false}),
    [](const auto& test) { return std::string(test.param.name); });

// After a question answered Y the file is the tile's own: the next S writes it at once.
TEST(OverwriteQuestion, IsNotAskedAgainOnceTheTileWasSavedThere) {
  EditorHarness harness;
  loadStone(harness);
  changeStoneOnDisk(harness);
  harness.queue({"y"});
  harness.press("S");
  harness.state().Tile(1, 1) = 2;
  harness.press("S");  // no keys queued: a question would end the run
  EXPECT_EQ(harness.folder.read("STONE.tsv"), tileFileText(harness.state().Tile));
}

// Restores the file-size limit a test lowered, and the signal it ignored.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // ignored, it lets the write fail with EFBIG instead. Only the soft limit is lowered, so it can
  // be raised again without privileges. The limit holds for the whole process, so the object
  // should live only around the write under test.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit goes back up before the earlier signal handling returns, so no write can meet the
  // low limit with the deadly default in force.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int) = nullptr;
};

TEST(SaveCommand, AFailingWriteIsReportedAndTheOldFileSurvivesWhole) {
  EditorHarness harness;
  TileGrid old;
  const std::string oldText = tileFileText(old);  // 465 bytes
  harness.folder.write("SKY.tsv", oldText);
  harness.state().FileName = "SKY";
  // 15 rows of 15 three-digit numbers, 14 commas and a line end make 15 * (45 + 14 + 2) = 915
  // bytes; the old tile of single digits has 15 * (15 + 14 + 2) = 465. The limit of 600 lies
  // between them.
  harness.state().Tile.fill(255);  // 915 bytes, more than the disk takes
  harness.queue({"y"});            // SKY.tsv is not the file the tile came from
  std::optional<int> code;
  {
    // The block ends the low limit before the checks, whose own output may go to a file.
    FileSizeLimit limit(600);
    try {
      // Called directly so the Failure arrives here; the S key would catch it and return to the
      // editor.
      saveTile(harness.editor);
    } catch (const Failure& failure) {
      code = failure.code();
    }
  }
  ASSERT_TRUE(code) << "a write past the disk's room was reported as success";
  EXPECT_NE(*code, 0);
  EXPECT_EQ(harness.folder.read("SKY.tsv"), oldText);
  EXPECT_EQ(namesIn(harness.folder.path()), std::vector<std::string>{"SKY.tsv"});
}

// End to end: the headless program over a folder, a key script and a command line. Its first
// key closes the splash screen.
struct CaseRun {
  const char* name;
  std::string fileOnDisk;
  std::string commandLine;
  // Plain characters are single keys; a word in angle brackets is a named key such as enter, or an
  // action such as shot or state with a file name.
  std::string script;
  std::vector<std::string> filesAfter;
  std::string rewritten;  // the file that holds the changed tile afterwards
};
void PrintTo(const CaseRun& param, std::ostream* out) {
  *out << param.name;
}

class NamesIgnoreCase : public ::testing::TestWithParam<CaseRun> {};

TEST_P(NamesIgnoreCase, TheTileIsFoundAndTheSaveOverwritesTheFileThatWasRead) {
  const CaseRun& run = GetParam();
  TempFolder folder;
  folder.write(run.fileOnDisk, tileFileText(patternTile()));
  // SPACE sets the cell under the cursor, (0, 0), to colour 15; S saves.
  ASSERT_EQ(runHeadless(folder.path(), run.script, run.commandLine), 0);
  EXPECT_EQ(namesIn(folder.path()), run.filesAfter);
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  Files files(folder.path());
  TileGrid saved;
  readTileFile(files, run.rewritten, saved);
  EXPECT_EQ(saved, expected);
}

// Names are matched without case, with blanks around them dropped and the extension added. A file
// with another extension is only read: sky.txt stays where it is and the tile goes to a new
// SKY.tsv beside it.
INSTANTIATE_TEST_SUITE_P(
    Runs, NamesIgnoreCase,
    ::testing::Values(
        CaseRun{"CommandLineLowerCase", "SKY.tsv", "sky", "x<space>S", {"SKY.tsv"}, "SKY.tsv"},
        CaseRun{"CommandLineUpperCase", "SKY.tsv", "SKY.TSV", "x<space>S", {"SKY.tsv"}, "SKY.tsv"},
        CaseRun{"CommandLineWithBlanks", "sky.TSV", "  Sky  ", "x<space>S", {"sky.TSV"}, "sky.TSV"},
        CaseRun{"LoadCommand", "SKY.tsv", "", "xL<enter><space>S", {"SKY.tsv"}, "SKY.tsv"},
        CaseRun{"OtherExtensionSavesBesideIt",
                "sky.txt",
                "sky.txt",
                "x<space>S",
                {"SKY.tsv", "sky.txt"},
                "SKY.tsv"}),
    [](const auto& test) { return std::string(test.param.name); });

// S writes the very file that was loaded, whatever its dots and its case, and nothing else.
struct ChosenFile {
  const char* name;
  std::vector<std::string> files;  // on disk, sorted; each holds the pattern tile
  std::string commandLine;
  std::string script;
  std::string chosen;
};
void PrintTo(const ChosenFile& param, std::ostream* out) {
  *out << param.name;
}

class SaveAfterLoad : public ::testing::TestWithParam<ChosenFile> {};

TEST_P(SaveAfterLoad, WritesTheFileThatWasChosen) {
  const ChosenFile& run = GetParam();
  TempFolder folder;
  const std::string original = tileFileText(patternTile());
  for (const std::string& file : run.files) folder.write(file, original);
  ASSERT_EQ(runHeadless(folder.path(), run.script, run.commandLine), 0);
  EXPECT_EQ(namesIn(folder.path()), run.files);
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  // Files other than the chosen one must keep their bytes, which catches a save that cut the name
  // at its first dot and hit cave.tsv instead of cave.v2.tsv.
  for (const std::string& file : run.files)
    EXPECT_EQ(folder.read(file), file == run.chosen ? tileFileText(expected) : original) << file;
}

// Where L is used, the script relies on the list order: v1.2.tsv comes before v1.tsv because 2
// sorts before t, so Enter alone takes it, while sky.TSV stands after SKY.tsv and needs one Down.
INSTANTIATE_TEST_SUITE_P(
    Runs, SaveAfterLoad,
    ::testing::Values(
        ChosenFile{"DotInTheName", {"v1.2.tsv", "v1.tsv"}, "", "xL<enter><space>S", "v1.2.tsv"},
        ChosenFile{"TwoDots", {"cave..tsv", "cave.tsv"}, "", "xL<enter><space>S", "cave..tsv"},
        ChosenFile{
            "OtherCaseBesideIt", {"SKY.tsv", "sky.TSV"}, "", "xL<down><enter><space>S", "sky.TSV"},
        ChosenFile{"CommandLineDotInTheName",
                   {"cave.tsv", "cave.v2.tsv"},
                   "cave.v2.tsv",
                   "x<space>S",
                   "cave.v2.tsv"}),
    [](const auto& test) { return std::string(test.param.name); });

// A save that fails returns to the editor; the run goes on and ends with the script's status.
// A file without any write permission is refused whoever runs the program.
TEST(FailedSave, ReturnsToTheEditorWhichSavesUnderANewName) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "Tiles");
  const std::string original = tileFileText(patternTile());
  folder.write("Tiles/CAVE.TSV", original);
  std::filesystem::permissions(folder / "Tiles/CAVE.TSV", std::filesystem::perms(0444));
  ::testing::internal::CaptureStderr();
  // x closes the splash, the space bar changes the cell and S fails. The shot is taken of the
  // report, k closes it, state records the editor, then A with new, Enter and n saves the same
  // tile as NEW.tsv.
  const int status = runHeadless(
      folder.path(), "x<space>S<shot:report.png>k<state:after.json>Anew<enter>n", "Tiles/cave");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0);
  // The folder as typed; the file's own name as the program makes it.
  EXPECT_EQ(errors,
            "QBasic error code 75 \nPath/File access error\n"
            "quiltworks: writing Tiles/CAVE.TSV: Path/File access error (75)\n");
  EXPECT_EQ(testing::readPng(folder / "report.png").width, 640);
  EXPECT_NE(folder.read("after.json").find("\"FileName\": \"CAVE\""), std::string::npos);
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  // The new file lands in Tiles, the folder of the opened tile, and holds the cell changed before
  // the failure, so the error lost nothing.
  EXPECT_EQ(folder.read("Tiles/NEW.tsv"), tileFileText(expected));
  EXPECT_EQ(folder.read("Tiles/CAVE.TSV"), original);
}

// Only S, A and L go back to the editor: the credits' tile still ends the run.
TEST(FailedCredits, StillEndTheRunWithStatusOne) {
  TempFolder folder;
  folder.write("SHORT.tsv", "1,2,3\r\n");
  ::testing::internal::CaptureStderr();
  // Escape and y quit to the credits, which load a tile from the folder. The state action stands
  // after the failure, so its file appears only if the run went on.
  EXPECT_EQ(runHeadless(folder.path(), "x<esc>yk<state:after.json>"), 1);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::EndsWith("quiltworks: reading SHORT.tsv: Input past end of file (62)\n"));
  EXPECT_FALSE(std::filesystem::exists(folder / "after.json")) << "the run went on";
}

TEST(FailedStart, NamesTheFolderAsTyped) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "Tiles");
  ::testing::internal::CaptureStderr();
  // absent is upper-cased and given the extension, while the folder keeps the case in which it was
  // typed: Tiles/ABSENT.TSV.
  EXPECT_EQ(runHeadless(folder.path(), "xk", "Tiles/absent"), 1);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(),
              ::testing::EndsWith("quiltworks: opening Tiles/ABSENT.TSV: File not found (53)\n"));
}

struct FailedStart {
  const char* name;
  std::string fileOnDisk;
  std::string contents;
  std::string message;
  std::string contextLine;  // the line that names the operation and the file
};
void PrintTo(const FailedStart& param, std::ostream* out) {
  *out << param.name;
}

class StartUpLoadFailure : public ::testing::TestWithParam<FailedStart> {};

TEST_P(StartUpLoadFailure, EndsWithTheFailureReportAndStatusOne) {
  const FailedStart& start = GetParam();
  TempFolder folder;
  if (!start.fileOnDisk.empty()) folder.write(start.fileOnDisk, start.contents);
  ::testing::internal::CaptureStderr();
  const int status = runHeadless(folder.path(), "x", "cave");
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(report.find(start.message), std::string::npos) << report;
  EXPECT_NE(report.find(start.contextLine + "\n"), std::string::npos) << report;
  if (!start.fileOnDisk.empty()) {
    EXPECT_EQ(folder.read(start.fileOnDisk), start.contents) << "a failed load changed the file";
  }
}

// The report names the file as the program forms it from the typed cave, CAVE.TSV, even when the
// file on disk is cave.tsv. A file that exists but is too short fails in reading, an absent one in
// opening.
INSTANTIATE_TEST_SUITE_P(
    Files, StartUpLoadFailure,
    ::testing::Values(FailedStart{"Missing", "", "", "File not found",
                                  "quiltworks: opening CAVE.TSV: File not found (53)"},
                      FailedStart{"TooFewNumbers", "CAVE.TSV", "1,2,3\r\n",
                                  "Input past end of file",
                                  "quiltworks: reading CAVE.TSV: Input past end of file (62)"},
                      FailedStart{"Empty", "cave.tsv", "", "Input past end of file",
                                  "quiltworks: reading CAVE.TSV: Input past end of file (62)"}),
    [](const auto& test) { return std::string(test.param.name); });

// A tile opened by a path is saved back where it was read from, into the file that was read
// whatever its case; the folder the program runs in stays empty.
struct PathRun {
  const char* name;
  std::string fileOnDisk;  // below the top folder
  std::string runFolder;   // below the top folder, made empty
  std::string commandLine;
};
void PrintTo(const PathRun& param, std::ostream* out) {
  *out << param.name;
}

class TileOpenedByAPath : public ::testing::TestWithParam<PathRun> {};

TEST_P(TileOpenedByAPath, IsSavedBackIntoItsOwnFile) {
  const PathRun& run = GetParam();
  TempFolder top;
  const std::filesystem::path file = top / run.fileOnDisk;
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::create_directories(top / run.runFolder);
  top.write(run.fileOnDisk, tileFileText(patternTile()));
  // The state file goes to a folder of its own, because the checks below list the tile's folder
  // and the run folder.
  const TempFolder outside;
  const std::filesystem::path state = outside / "state.json";
  ASSERT_EQ(
      runHeadless(top / run.runFolder, "x<space>S<state:" + state.string() + ">", run.commandLine),
      0);
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{file.filename().string()});
  // An empty runFolder means the top folder itself, which holds the tile or the folders above it
  // and so is not empty.
  if (!run.runFolder.empty()) {
    EXPECT_TRUE(namesIn(top / run.runFolder).empty());
  }
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  Files files(top.path());
  TileGrid saved;
  readTileFile(files, run.fileOnDisk, saved);
  EXPECT_EQ(saved, expected);
  EXPECT_NE(outside.read("state.json").find("\"FileName\": \"CAVE\""), std::string::npos);
}

// Folders are matched without case as well: TILES/CAVE.TSV reaches Tiles/Cave.Tsv. Backslashes
// part folders in a typed path, and cave without an extension still finds CAVE.TSV.
INSTANTIATE_TEST_SUITE_P(
    Runs, TileOpenedByAPath,
    ::testing::Values(PathRun{"ParentFolder", "tiles/cave.tsv", "work", "../tiles/cave.tsv"},
                      PathRun{"DottedFolder", "proj/v1.2/cave.tsv", "", "proj/v1.2/cave.tsv"},
                      PathRun{"DosSeparatorsNoExtension", "tiles/CAVE.TSV", "work",
                              "..\\tiles\\cave"},
                      PathRun{"OtherCase", "Tiles/Cave.Tsv", "work", "../TILES/CAVE.TSV"},
                      PathRun{"BareName", "cave.tsv", "", "cave"}),
    [](const auto& test) { return std::string(test.param.name); });

// A tile opened by a path, as a file manager opens it from anywhere, makes its folder the one
// every file command works in: the save-as dialogue and S after it write there, L lists it,
// and the folder the program was started in is left alone.
TEST(TileOpenedByAPath, MakesItsFolderTheFolderOfEveryFileCommand) {
  TempFolder top;
  std::filesystem::create_directories(top / "Tiles");
  std::filesystem::create_directories(top / "home");
  top.write("Tiles/cave.tsv", tileFileText(patternTile()));
  top.write("Tiles/STONE.tsv", tileFileText(TileGrid()));
  // Would turn up in the list if L still read the folder the program was started in.
  top.write("home/OTHER.tsv", "1,2,3\r\n");
  const std::string state = (top / "state.json").string();
  // A saves the untouched tile as NEW, the space bar changes it and S writes NEW again. L then
  // asks nothing, since the tile is saved, and one Down picks the second entry. The path is typed
  // with tiles while the folder is Tiles.
  ASSERT_EQ(runHeadless(top / "home", "xAnew<enter>n<space>SL<down><enter><state:" + state + ">",
                        (top / "tiles/cave.tsv").string()),
            0);
  EXPECT_EQ(namesIn(top / "home"), std::vector<std::string>{"OTHER.tsv"});
  EXPECT_EQ(namesIn(top / "Tiles"), (std::vector<std::string>{"NEW.tsv", "STONE.tsv", "cave.tsv"}));
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  EXPECT_EQ(top.read("Tiles/NEW.tsv"), tileFileText(expected));
  EXPECT_EQ(top.read("Tiles/cave.tsv"), tileFileText(patternTile()));
  // L listed CAVE, NEW, STONE: the second is the one just saved.
  EXPECT_NE(top.read("state.json").find("\"FileName\": \"NEW\""), std::string::npos);
}

// The name as typed wins when a file has it exactly; otherwise names match without case.
TEST(TileOpenedByAPath, AFileOfExactlyTheTypedNameWinsOverOneOfAnotherCase) {
  TempFolder folder;
  folder.write("SKY.tsv", tileFileText(TileGrid()));
  folder.write("sky.TSV", tileFileText(patternTile()));
  ASSERT_EQ(runHeadless(folder.path(), "x<space>S<state:state.json>", "sky.TSV"), 0);
  EXPECT_EQ(folder.read("SKY.tsv"), tileFileText(TileGrid())) << "the other file was written";
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  EXPECT_EQ(folder.read("sky.TSV"), tileFileText(expected));
  // The state shows SKY for either file, so only the contents checked above tell which one was
  // used.
  EXPECT_NE(folder.read("state.json").find("\"FileName\": \"SKY\""), std::string::npos);
}

// A listed name is the name of a file in the folder, backslash and all, never a path.
TEST(LoadCommand, AListedNameWithABackslashIsLoadedAndSavedAsItIs) {
  TempFolder folder;
  // A backslash is an ordinary character in a file name here, whereas a path typed on the command
  // line is split at it.
  folder.write("back\\slash.tsv", tileFileText(patternTile()));
  ASSERT_EQ(runHeadless(folder.path(), "xL<enter><space>S"), 0);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"back\\slash.tsv"});
  TileGrid expected = patternTile();
  expected(0, 0) = 15;
  Files files(folder.path());
  TileGrid saved;
  readTileFile(files, "back\\slash.tsv", saved);
  EXPECT_EQ(saved, expected);
}

// The folder made read-only for the length of a test: a read-only bind mount when running as
// root (who may write anything else), the folder's own mode otherwise.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder) : folder_(folder) {
    if (geteuid() != 0) {
      std::filesystem::permissions(folder_, std::filesystem::perms(0555));
      readOnly_ = true;
    } else if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      // Noted apart from readOnly_, so the destructor undoes the bind mount even when the remount
      // below fails.
      mounted_ = true;
      // Linux ignores the read-only flag in the call that makes a bind mount, so it takes a second
      // call that remounts.
      readOnly_ = ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                          nullptr) == 0;
    }
  }
  ~ReadOnlyFolder() {
    // Detaching works even while something still has the folder open; the mount has to be gone
    // before the folder can be removed.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (geteuid() != 0) std::filesystem::permissions(folder_, std::filesystem::perms(0755));
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool readOnly() const { return readOnly_; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  bool readOnly_ = false;
};

// L lists and loads, ESC and Y list the tiles again for the credits: none of it writes, so all
// of it works in a folder that cannot be written, and the unsaved tile is never lost to it.
TEST(ReadOnly, LoadingAndQuittingWorkInAFolderThatCannotBeWritten) {
  TempFolder folder;
  TempFolder outside;
  folder.write("CAVE.tsv", tileFileText(patternTile()));
  // Declared after the folder, so it is destroyed first and the folder is writable again before
  // TempFolder's own destructor runs.
  const ReadOnlyFolder readOnly(folder.path());
  if (!readOnly.readOnly()) GTEST_SKIP() << "a read-only bind mount is not permitted here";
  // Guards the test itself: access returns 0 when writing is allowed, and then a passing run would
  // prove nothing.
  ASSERT_NE(::access(folder.path().c_str(), W_OK), 0) << "the folder can still be written";
  const std::filesystem::path state = outside / "state.json";
  ::testing::internal::CaptureStderr();
  // The state goes outside because nothing can be written in the folder. Escape and y quit, the
  // credits list the tiles again and the last blank closes them.
  const int status = runHeadless(folder.path(), "xL<enter><state:" + state.string() + "><esc>y ");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 0) << errors;
  EXPECT_NE(outside.read("state.json").find("\"FileName\": \"CAVE\""), std::string::npos);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"CAVE.tsv"});
}

TEST(ReadOnly, AUsersOwnListingFileIsLeftAlone) {
  TempFolder folder;
  folder.write("CAVE.tsv", tileFileText(patternTile()));
  folder.write("files.TMP", "mine\r\n");
  // L and the credits each list the folder in this run, so a listing written to a file of this
  // name would replace the text.
  ASSERT_EQ(runHeadless(folder.path(), "xL<enter><esc>y "), 0);
  EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"CAVE.tsv", "files.TMP"}));
  EXPECT_EQ(folder.read("files.TMP"), "mine\r\n");
}

// Starts the program headless in the folder, saving the tile again and again.
pid_t startSavingRun(const std::filesystem::path& folder, const std::string& script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of folder happens in the child before the program starts, so the path of the binary
  // must not be relative.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, so the arguments are copied into strings that
  // outlive the spawn call.
  std::string program = QUILTWORKS_BINARY;
  std::string headless = "--headless";
  std::string keys = "--keys";
  std::string keyScript = script;
  std::string tile = "cave";
  char* argv[] = {program.data(),   headless.data(), keys.data(),
                  keyScript.data(), tile.data(),     nullptr};
  pid_t child = 0;
  // Returns an error number instead of setting errno. On success the caller owns the child and
  // must wait for it.
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

// 200 runs, each killed at a random moment while it saves: the tile is always whole. The new
// file has no name until it is complete, save for the instant between linking it in and the
// rename; a kill in that instant leaves that one name, and the next save removes it, so nothing
// ever piles up.
TEST(KilledSaves, LeaveAtMostTheOneNameTheNextSaveRemoves) {
  TempFolder folder;
  folder.write("CAVE.TSV", tileFileText(patternTile()));
  // 5000 saves in a row keep the child busy, so that the kill finds it saving; the count after the
  // loop checks that this held.
  const std::string script = "x<space>" + std::string(5000, 'S');
  // A fixed seed repeats the same delays each time the test runs, though not the point in the save
  // where each kill lands.
  std::mt19937 random(11);
  int killedWhileRunning = 0;
  for (int run = 0; run < 200; ++run) {
    const pid_t child = startSavingRun(folder.path(), script);
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 20000));
    ::kill(child, SIGKILL);
    // Waiting both reaps the child and makes sure it is gone before the folder is looked at.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) ++killedWhileRunning;
    // CAVE.TSV and at most one leftover name. A leftover from an earlier kill has to be removed by
    // a later save, or the count would grow past 2.
    ASSERT_LE(namesIn(folder.path()).size(), 2u) << "after kill " << run + 1;
    Files files(folder.path());
    TileGrid saved;
    // A tile cut short makes this throw, as too few numbers do elsewhere, and that fails the test.
    readTileFile(files, "CAVE.TSV", saved);
  }
  EXPECT_GT(killedWhileRunning, 150) << "the runs ended before the kills; the test proves little";
  // An undisturbed save clears what the last kill may have left, so exactly one name remains.
  ASSERT_EQ(runHeadless(folder.path(), "xS", "cave"), 0);
  EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"CAVE.TSV"});
}

}  // namespace
}  // namespace qw
