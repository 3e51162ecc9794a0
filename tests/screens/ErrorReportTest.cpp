/*
 * Checks what a user sees and what standard error receives when an operation fails. The first
 * tests hand a failure straight to the report and read the text screen, the exit status and the
 * captured error text. The later ones run a whole editor: a tile is edited, the files are spoiled,
 * a command is pressed, and the editor's state and picture are compared with those from before it.
 * Keys come from a queue, so whatever a command will read has to be queued before that command is
 * pressed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "editor/EditorScreen.h"
#include "editor/StateJson.h"
#include "files/TileFile.h"
#include "screens/ErrorReport.h"
#include "support/CapturedErrors.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Rows count from 1 and are 80 cells wide, so row 2 takes cells 80 to 159. Trailing blanks are
// cut; for a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty
// string.
std::string textRow(const Screen& screen, int row) {
  const auto cells = screen.textCells();
  std::string text(cells.begin() + (row - 1) * 80, cells.begin() + row * 80);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The report is expected to leave by throwing ProgramExit, whose reason becomes the status. A
// result of -1 means that it returned normally, which no expected status matches.
int reportedStatus(Platform& platform, const Failure& failure) {
  try {
    reportFailure(platform, failure);
  } catch (const ProgramExit& exit) {
    return exitStatus(exit.reason);
  }
  return -1;
}

// The rows are the expected text from row 1 down, without trailing blanks.
struct Report {
  Failure failure;
  std::vector<std::string> rows;
};

class FailureReport : public ::testing::TestWithParam<Report> {};

TEST_P(FailureReport, ShowsTheCodeAndMessageOnTheTextScreenAndEndsWithStatusOne) {
  EditorHarness harness;
  EXPECT_EQ(reportedStatus(harness.platform, GetParam().failure), 1);
  const Screen& screen = harness.screen();
  EXPECT_EQ(screen.mode(), Screen::Mode::Text);
  EXPECT_EQ(harness.frontend->beeps, 1);
  const auto& rows = GetParam().rows;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(textRow(screen, int(i) + 1), rows[i]);
  // The row below the expected ones must be blank, so a surplus line fails the test too.
  EXPECT_EQ(textRow(screen, int(rows.size()) + 1), "");
}

// The two cases of code 71 differ only in the device code: 2 puts a device line and a blank row
// above the report, 0 leaves both out. A line number of 120 adds a last row.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureReport,
    ::testing::Values(Report{Failure(53), {"QBasic error code 53", "File not found"}},
                      Report{Failure(60), {"QBasic error code 60", "Unkown error"}},
                      Report{Failure(71, "A:", 2),
                             {"Error on device A: , device error code = 2", "",
                              "QBasic error code 71", "Disk not ready"}},
                      Report{Failure(71, "A:", 0), {"QBasic error code 71", "Disk not ready"}},
                      Report{Failure(5, "", 0, 120),
                             {"QBasic error code 5", "Illegal function call", "Line 120"}}));

// On standard error the report's lines come first, then, for a failure of a file operation,
// the line that names the operation and the file.
TEST(FailureReport, NamesTheOperationAndTheFileOnStandardError) {
  EditorHarness harness;
  Failure failure(70);
  failure.setContext("writing", "CAVE.tsv");
  ::testing::internal::CaptureStderr();
  reportedStatus(harness.platform, failure);
  // The blank after the code is part of the expected output here, whereas textRow would cut it
  // from a screen row.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QBasic error code 70 \nPermission denied\n"
            "quiltworks: writing CAVE.tsv: Permission denied (70)\n");
  // Code and message fill rows 1 and 2, so text in row 3 would mean that the operation's line had
  // reached the screen.
  EXPECT_EQ(textRow(harness.screen(), 3), "") << "the report screen stays as it is";

  ::testing::internal::CaptureStderr();
  // Without a context set, nothing follows the report's own two lines.
  reportedStatus(harness.platform, Failure(5));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "QBasic error code 5 \nIllegal function call\n");
}

// The texts are compared letter for letter, odd spellings included, so correcting one in the
// messages breaks this test.
TEST(FailureMessages, KeepTheirOriginalWording) {
  EXPECT_EQ(failureMessage(56), "FIELD statement activ");
  EXPECT_EQ(failureMessage(69), "Communation-buffer overflow");
  for (const int code : {0, 15, 21, 28, 31, 41, 49, 60, 65, 66, 77, 1000})
    EXPECT_EQ(failureMessage(code), "Unkown error") << code;
}

// S, A and L that fail at the file: the report as at any failure, and its key brings back the
// editor as it was before the command, ready for a save under another name.
struct FileFailure {
  // Also becomes the test's name suffix, so it may hold only letters, digits and underscores.
  const char* name;
  std::string commandLine;                    // a tile opened at start-up, when not empty
  // Runs after the edits and before the state is recorded, so the command is the first to meet the
  // damage.
  std::function<void(EditorHarness&)> spoil;  // the files, once the editor runs
  std::string key;
  std::vector<std::string> answers;  // the command's own keys before it fails
  // Must be the last line on standard error; given without its line end.
  std::string contextLine;
  bool folderRemains = true;  // A can write NEW.tsv afterwards
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the parameter.
void PrintTo(const FileFailure& param, std::ostream* out) {
  *out << param.name;
}

const std::string kEnter = "\r";

// Neighbouring cells differ in both directions, and the rows repeat every three: cell (5, 4) holds
// 5 + 16 * 1 = 21.
TileGrid stripedTile() {
  TileGrid tile;
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y) tile(x, y) = static_cast<float>(x + 16 * (y % 3));
  return tile;
}

// A tile with both undo buffers and the clipboard in use, and changes not yet saved.
void editTile(EditorHarness& harness) {
  harness.press(" ");
  harness.press("W");  // takes the automatic undo copy
  harness.press(keys::kF2);
  // F6 reads these keys itself while it runs, so they must be waiting before it is pressed.
  harness.queue({keys::kRight, keys::kDown, kEnter});
  harness.press(keys::kF6);
}

class FileFailureInTheEditor : public ::testing::TestWithParam<FileFailure> {};

TEST_P(FileFailureInTheEditor, IsReportedAndItsKeyBringsTheEditorBackAsItWas) {
  const FileFailure& failing = GetParam();
  EditorHarness harness(failing.commandLine);
  // The folder and its tile must exist before start, which opens the tile named on the command
  // line.
  std::filesystem::create_directory(harness.folder / "Sub");
  harness.folder.write("Sub/CAVE.TSV", tileFileText(stripedTile()));
  harness.start();
  editTile(harness);
  failing.spoil(harness);
  // Set before the state is recorded, so that the command's own key in LastKey does not count as a
  // difference afterwards.
  harness.state().LastKey = failing.key;
  const std::string before = stateToJson(harness.state());

  // One queue serves both the command and the report, so the command's answers go in ahead of the
  // key that dismisses the report.
  for (const std::string& answer : failing.answers) harness.queue({answer});
  harness.queue({"k"});  // the report's key
  testing::CapturedErrors captured;
  harness.press(failing.key);
  const std::string errors = captured.take();

  EXPECT_NE(errors.find("QBasic error code"), std::string::npos) << errors;
  EXPECT_TRUE(errors.ends_with(failing.contextLine + "\n")) << errors;
  EXPECT_EQ(harness.frontend->beeps, 1);
  EXPECT_TRUE(harness.frontend->keys.empty()) << "the report's key was not taken";
  EXPECT_EQ(stateToJson(harness.state()), before);
  // A failed save must not mark the tile as saved.
  EXPECT_TRUE(harness.editor.tileHasUnsavedChanges());
  // Stops the test here, since comparing pixels means nothing while the text screen is still up.
  ASSERT_EQ(harness.screen().mode(), Screen::Mode::Graphics);
  // A copy, because the screen is cleared and drawn afresh below to get the picture to compare
  // with.
  const std::vector<std::uint8_t> shown(harness.screen().pixels().begin(),
                                        harness.screen().pixels().end());
  harness.screen().clearScreen();
  redrawEditor(harness.editor);
  EXPECT_TRUE(std::equal(shown.begin(), shown.end(), harness.screen().pixels().begin()))
      << "the editor screen was not drawn again";

  if (!failing.folderRemains) return;
  // After the name and Enter, "n" declines the data export, so the tile itself is written. NEW.tsv
  // does not exist yet, so no further answer is queued.
  harness.queue({"n", "e", "w", kEnter, "n"});
  harness.press("A");
  // Into the folder of a tile opened by a path, as every file command.
  const std::string folder =
      failing.commandLine.substr(0, failing.commandLine.find_last_of("/\\") + 1);
  // "Sub/cave" has its last slash at index 3, so the folder is "Sub/". An empty command line gives
  // npos + 1 = 0 and thus no folder.
  EXPECT_EQ(harness.folder.read(folder + "NEW.tsv"), tileFileText(harness.state().Tile));
  EXPECT_FALSE(harness.editor.tileHasUnsavedChanges());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FileFailureInTheEditor,
    ::testing::Values(
        // A folder gone since the load cannot be written even by root.
        FileFailure{
            "SaveIntoAFolderRemovedSinceTheLoad",
            "Sub/cave",
            [](EditorHarness& harness) { std::filesystem::remove_all(harness.folder / "Sub"); },
            "S",
            {},
            "quiltworks: writing Sub/CAVE.TSV: Path/File access error (75)",
            false},
        FileFailure{"SaveOntoAFolderPutWhereTheTileWas",
                    "Sub/cave",
                    [](EditorHarness& harness) {
                      // A folder takes the tile's name, so the path still exists but cannot be
                      // opened for writing as a file.
                      std::filesystem::remove(harness.folder / "Sub/CAVE.TSV");
                      std::filesystem::create_directory(harness.folder / "Sub/CAVE.TSV");
                    },
                    "S",
                    {"y"},
                    "quiltworks: writing Sub/CAVE.TSV: Path/File access error (75)"},
        FileFailure{"SaveAsOverAFileWithoutWritePermission",
                    "",
                    [](EditorHarness& harness) {
                      // The file has to exist beforehand: the final "y" among the answers agrees
                      // to replace it.
                      harness.folder.write("RO.tsv", "old");
                      std::filesystem::permissions(harness.folder / "RO.tsv",
                                                   std::filesystem::perms(0444));
                    },
                    "A",
                    {"r", "o", kEnter, "n", "y"},
                    "quiltworks: writing RO.tsv: Path/File access error (75)"},
        FileFailure{"DataExportOntoAFolder",
                    "",
                    [](EditorHarness& harness) {
                      // The typed "d" becomes D, and the "y" after Enter chooses the data export,
                      // hence the name D.bas.
                      std::filesystem::create_directory(harness.folder / "D.bas");
                    },
                    "A",
                    {"d", kEnter, "y", "y"},
                    "quiltworks: writing D.bas: Path/File access error (75)"},
        FileFailure{"LoadOfAShortFile",
                    "Sub/cave",
                    [](EditorHarness& harness) { harness.folder.write("Sub/SHORT.tsv", "1,2,3"); },
                    "L",
                    {"y", keys::kDown, kEnter},  // the second name, after CAVE.TSV
                    "quiltworks: reading Sub/SHORT.tsv: Input past end of file (62)"}),
    [](const auto& test) { return std::string(test.param.name); });

// Enter picks the only file listed, whose three numbers are too few for a tile. No key is left for
// the report, so waiting for one ends the run.
TEST(FileFailureInTheEditor, TheEndOfTheKeysOnTheReportEndsTheRunWithStatusOne) {
  EditorHarness harness;
  harness.folder.write("SHORT.tsv", "1,2,3");
  harness.queue({kEnter});
  const testing::CapturedErrors captured;
  // Stays -1 if the key press returns instead of ending the run.
  int status = -1;
  try {
    harness.press("L");
  } catch (const ProgramExit& exit) {
    status = exitStatus(exit.reason);
  }
  EXPECT_EQ(status, 1);
}

}  // namespace
}  // namespace qw
