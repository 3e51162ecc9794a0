#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ExitStatus.h"
#include "app/MainLoop.h"
#include "editor/Keys.h"
#include "support/EditorHarness.h"
#include "support/KeySequences.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::joined;
using testing::kCloseRequest;

const std::string kEsc(1, keys::kEscape);
const std::string kEnter(1, keys::kEnter);
const std::string kF1 = keys::kF1;

// A whole run from start-up over the keys, as the program runs it, until it ends.
struct EditorRun {
  EditorHarness harness;
  int status = -1;

  explicit EditorRun(const std::vector<std::string>& keys,
                     const std::function<void(const testing::TempFolder&)>& prepare = {}) {
    if (prepare) prepare(harness.folder);
    for (const auto& key : keys) harness.queue({key});
    try {
      runEditor(harness.editor);
    } catch (const ProgramExit& exit) {
      status = exitStatus(exit.reason);
    }
  }
  const std::deque<std::string>& keysLeft() const { return harness.frontend->keys; }
  std::vector<std::uint8_t> pixels() const {
    const auto shown = harness.platform.screen.pixels();
    return {shown.begin(), shown.end()};
  }
};

// The first key leaves the opening page; a blank on the editor screen sets a pixel. "Q" marks
// the keys a run that ended at the close never read.
TEST(ClosingTheWindow, WithAnUnchangedTileEndsTheRunAtOnceOnAnyScreen) {
  const std::vector<std::vector<std::string>> table = {
      {kCloseRequest, "Q"},                                             // the opening page
      {" ", kCloseRequest, "Q"},                                        // the editor screen
      {" ", kF1, kCloseRequest, "Q"},                                   // the help pages
      {" ", " ", "A", "F", "O", "O", kCloseRequest, kEnter, "N", "Q"},  // saved on the way
  };
  for (const auto& keys : table) {
    const EditorRun run(keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.keysLeft(), std::deque<std::string>{"Q"}) << keys.size() << " keys";
  }
}

TEST(ClosingTheWindow, WithAChangedTileAsksTheQuestionThatEscAsks) {
  const EditorRun closed({" ", " ", kCloseRequest, "X", "Z"});
  const EditorRun escaped({" ", " ", kEsc, "X", "Z"});
  EXPECT_TRUE(closed.keysLeft().empty());  // the question took X and Z, as it takes any key
  EXPECT_EQ(closed.pixels(), escaped.pixels());
  EXPECT_EQ(closed.harness.editor.state.LastKey, "Z");
}

TEST(ClosingTheWindow, ASecondRequestWhileTheQuestionShowsEndsTheRun) {
  const EditorRun afterClose({" ", " ", kCloseRequest, "X", kCloseRequest, "Q"});
  EXPECT_EQ(afterClose.status, 0);
  EXPECT_EQ(afterClose.keysLeft(), std::deque<std::string>{"Q"});
  const EditorRun afterEsc({" ", " ", kEsc, kCloseRequest, "Q"});
  EXPECT_EQ(afterEsc.keysLeft(), std::deque<std::string>{"Q"});
}

// A save-as over RO.tsv, which has no write permission: the question, Y, and the report.
const std::vector<std::string> kFailingSave = {"A", "R", "O", kEnter, "N", "Y"};

void readOnlyFile(const testing::TempFolder& folder) {
  folder.write("RO.tsv", "1\r\n");
  std::filesystem::permissions(folder / "RO.tsv", std::filesystem::perms(0444));
}

TEST(ClosingTheWindow, OnTheReportOfAFailedSaveEndsWithTheReportsStatus) {
  const EditorRun run(joined({{" "}, kFailingSave, {kCloseRequest, "Q"}}), readOnlyFile);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.keysLeft(), std::deque<std::string>{"Q"});
}

// With a changed tile the close waits, as on any other screen, for the editor screen, which
// the report's key brings back.
TEST(ClosingTheWindow, OnTheReportOfAFailedSaveWithAChangedTileAsksBackInTheEditor) {
  const EditorRun closed(joined({{" ", " "}, kFailingSave, {kCloseRequest, "K", "X", "Z"}}),
                         readOnlyFile);
  const EditorRun escaped(joined({{" ", " "}, kFailingSave, {"K", kEsc, "X", "Z"}}), readOnlyFile);
  EXPECT_TRUE(closed.keysLeft().empty());
  EXPECT_EQ(closed.pixels(), escaped.pixels());
  EXPECT_EQ(closed.harness.editor.state.LastKey, "Z");
  EXPECT_EQ(closed.harness.editor.state.Tile(0, 0), 15);
}

// Requests with no key between them come from one gesture, as they did when each was heard at
// once: the question they ask is ended only by a later one.
TEST(ClosingTheWindow, RequestsThatStandTogetherAskOnce) {
  const EditorRun run({" ", " ", kCloseRequest, kCloseRequest, "X", kCloseRequest, "Q"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.keysLeft(), std::deque<std::string>{"Q"});
  EXPECT_EQ(run.harness.editor.state.LastKey, "X");  // the question read X before the last one
}

TEST(ClosingTheWindow, NKeepsTheTileAndTheNextRequestAsksAgain) {
  const EditorRun closed({" ", " ", kCloseRequest, "N", kCloseRequest, "X"});
  const EditorRun escaped({" ", " ", kEsc, "N", kEsc, "X"});
  EXPECT_TRUE(closed.keysLeft().empty());
  EXPECT_EQ(closed.pixels(), escaped.pixels());
  EXPECT_EQ(closed.harness.editor.state.Tile(0, 0), 15);
}

TEST(ClosingTheWindow, YGoesOnToTheCreditsWhereARequestEndsTheRun) {
  const EditorRun run({" ", " ", kCloseRequest, "Y", kCloseRequest, "Q"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.keysLeft(), std::deque<std::string>{"Q"});
  // The credits' background: with no tile files, the grey ramp from the corner on.
  EXPECT_EQ(run.harness.platform.screen.readPixel(0, 0), 22);
  EXPECT_EQ(run.harness.platform.screen.readPixel(300, 194), 16);
}

// The help pages read the keys as before; the request comes as ESC when the editor next reads.
TEST(ClosingTheWindow, OnAnotherScreenIsHeldUntilTheEditorScreenReadsAKey) {
  const EditorRun closed({" ", " ", kF1, kCloseRequest, " ", " ", " ", "X"});
  const EditorRun escaped({" ", " ", kF1, " ", " ", " ", kEsc, "X"});
  EXPECT_TRUE(closed.keysLeft().empty());
  EXPECT_EQ(closed.pixels(), escaped.pixels());
}

TEST(ClosingTheWindow, WithoutASessionEndsTheRun) {
  EditorHarness harness;
  harness.queue({kCloseRequest, "Q"});
  EXPECT_THROW(harness.platform.pollKey(), ProgramExit);
  EXPECT_EQ(harness.frontend->keys, std::deque<std::string>{"Q"});
}

TEST(WindowTitle, FollowsTheNameAndTheUnsavedMarkOnlyWhenTheyChange) {
  const EditorRun run(
      {" ", "", " ", "", "A", "F", "O", "O", kEnter, "N", "W", "S", "", "", "N", "Y"});
  const std::vector<std::pair<std::string, bool>> expected = {
      {"UNTITLED", false}, {"UNTITLED", true}, {"FOO", false},
      {"FOO", true},       {"FOO", false},     {"UNTITLED", false},
  };
  EXPECT_EQ(run.harness.frontend->tileStatuses, expected);
}

// Undone back to the saved tile the mark goes, and redone it comes back; undoing the drawing
// before a save keeps the name saved to.
TEST(WindowTitle, FollowsUndoAndRedo) {
  const std::string undo = keys::kUndo;
  const std::string redo = keys::kRedo;
  const EditorRun run({" ", " ", undo, redo, "A", "F", "O", "O", kEnter, "N", "W", undo, undo});
  const std::vector<std::pair<std::string, bool>> expected = {
      {"UNTITLED", false}, {"UNTITLED", true}, {"UNTITLED", false}, {"UNTITLED", true},
      {"FOO", false},      {"FOO", true},      {"FOO", false},      {"FOO", true},
  };
  EXPECT_EQ(run.harness.frontend->tileStatuses, expected);
}

// An undone load takes back the name and the saved copy of the tile before it.
TEST(WindowTitle, FollowsAnUndoneAndRedoneLoad) {
  const std::string undo = keys::kUndo;
  const std::string redo = keys::kRedo;
  EditorHarness harness;
  std::string sevens;
  for (int row = 0; row < 15; ++row) sevens += "7,7,7,7,7,7,7,7,7,7,7,7,7,7,7\r\n";
  harness.folder.write("CAVE.TSV", sevens);
  harness.queue({" ", " ", "L", "Y", kEnter, undo, undo, redo, redo});
  EXPECT_THROW(runEditor(harness.editor), ProgramExit);
  const std::vector<std::pair<std::string, bool>> expected = {
      {"UNTITLED", false}, {"UNTITLED", true}, {"CAVE", false}, {"UNTITLED", true},
      {"UNTITLED", false}, {"UNTITLED", true}, {"CAVE", false},
  };
  EXPECT_EQ(harness.frontend->tileStatuses, expected);
}

}  // namespace
}  // namespace qw
