/*
 * Runs the commands that ask or tell something over the editor picture: the yes or no question,
 * the new tile, the full redraw and the boss message. Each test sets up a harness, queues the keys
 * the command will read while it runs, then presses the command's key. An empty string in the
 * queue stands for a wait that brought no key, and a wait that finds the queue used up ends in
 * ProgramExit. Pictures are checked by drawing the expected one in a second harness and comparing
 * pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "editor/NewTile.h"
#include "platform/VectorFont.h"
#include "support/EditorHarness.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Walks as many pixels as a has, so b must be at least as large.
bool sameScreen(const Screen& a, const Screen& b) {
  return std::equal(a.pixels().begin(), a.pixels().end(), b.pixels().begin());
}

// A state far from the start values in every field the reset touches and every one it keeps.
void editSomething(EditorHarness& harness) {
  EditorState& state = harness.state();
  state.Tile.fill(12);
  state.ScratchTile.fill(13);
  state.BufferTile.fill(14);
  state.AutoUndoTile.fill(15);
  state.Clipboard = ClipboardGrid(1, 1);
  state.Clipboard(1, 1) = 77;
  state.ClipW = 1;
  state.ClipH = 1;
  state.CutMode = 1;
  state.PasteMode = 2;
  state.PasteBackCol = 9;
  state.CurX = 4;
  state.CurY = 5;
  state.CurScreenX = 100;
  state.CurScreenY = 30;
  state.CurCol = 99;
  state.BackgroundCol = 40;
  state.PickerX = 50;
  state.PickerY = 170;
  state.TraceOn = 1;
  state.FileName = "BRICK";
  state.ImportX = 30;
  state.ImportY = 40;
  // The fields were set behind the editor's back; without this the screen would still show the old
  // state, and the picture comparisons below would start from the wrong one.
  redrawEditor(harness.editor);
}

TEST(Confirmation, DropsEveryKeyButYAndN) {
  for (const std::string answer : {"n", "N", "y", "Y"}) {
    EditorHarness harness;
    // Everything before the answer has to be dropped, and "after" must still be queued at the end,
    // which shows that nothing is read beyond the answer.
    harness.queue({"", "x", std::string(1, keys::kEscape), keys::kF4, "", answer, "after"});
    EXPECT_EQ(awaitConfirmation(harness.editor), answer == "y" || answer == "Y");
    EXPECT_EQ(harness.state().LastKey, answer == "y" || answer == "Y" ? "Y" : "N");
    EXPECT_EQ(harness.frontend->keys.size(), 1u);
  }
}

TEST(Confirmation, ShowsThePromptOverTheEditor) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  // With no key queued the wait throws, which leaves the prompt on the screen to be compared.
  EXPECT_THROW(awaitConfirmation(harness.editor), ProgramExit);
  EditorHarness fresh;
  redrawEditor(fresh.editor);
  drawText(fresh.screen(), "ARE YOU SURE (Y/N)", 60, 120, 15, 7);
  EXPECT_TRUE(sameScreen(harness.screen(), fresh.screen()));
  // The comparison alone would also pass if drawText drew nothing on either screen.
  EXPECT_GT(testing::countPixels(harness.screen(), 60, 120, 200, 126, 15), 0);
}

TEST(NewTile, NoKeepsEverythingAndRedrawsTheEditor) {
  EditorHarness harness;
  editSomething(harness);
  const EditorState before = harness.state();
  // The first two are no answer and are passed over; "n" is the one that counts.
  harness.queue({"q", "", "n"});
  harness.press("N");
  const EditorState& state = harness.state();
  EXPECT_EQ(state.Tile, before.Tile);
  EXPECT_EQ(state.CurCol, before.CurCol);
  EXPECT_EQ(state.FileName, before.FileName);
  EXPECT_EQ(state.LastKey, "N");
  EXPECT_EQ(testing::countPixels(harness.screen(), 60, 120, 200, 126, 15), 0);  // prompt gone
}

TEST(NewTile, YesResetsTheTileAndCursorButKeepsBuffersAndOptions) {
  EditorHarness harness;
  editSomething(harness);
  // A copy, while state below is a reference: it follows the harness through the reset and the
  // later F5.
  const EditorState before = harness.state();
  harness.queue({"y"});
  harness.press("n");
  const EditorState& state = harness.state();
  EXPECT_EQ(state.Tile, TileGrid{});
  EXPECT_EQ(state.ScratchTile, TileGrid{});
  EXPECT_EQ(state.CurX, 1);
  EXPECT_EQ(state.CurY, 1);
  EXPECT_EQ(state.CurScreenX, 85);
  EXPECT_EQ(state.CurScreenY, 10);
  EXPECT_EQ(state.CurCol, 15);
  EXPECT_EQ(state.BackgroundCol, 21);
  EXPECT_EQ(state.PickerX, 0);
  EXPECT_EQ(state.PickerY, 160);
  EXPECT_EQ(state.TraceOn, 0);
  EXPECT_EQ(state.FileName, "UNTITLED");
  EXPECT_EQ(state.LastKey, "Y");
  EXPECT_EQ(state.BufferTile, before.BufferTile);
  EXPECT_EQ(state.AutoUndoTile, before.AutoUndoTile);
  EXPECT_EQ(state.Clipboard(1, 1), 77);
  EXPECT_EQ(state.ClipW, 1);
  EXPECT_EQ(state.CutMode, 1);
  EXPECT_EQ(state.PasteMode, 2);
  EXPECT_EQ(state.PasteBackCol, 9);
  EXPECT_EQ(state.ImportX, 30);
  // Grid lines in colour 21 again, the thumbnails still shown, the status line "UNTITLED".
  const Screen& screen = harness.screen();
  EXPECT_EQ(screen.readPixel(85, 10), 21);
  // 14 is the fill of the buffer tile and 77 the one clipboard cell set in editSomething, so these
  // pixels can only come from the kept copies.
  EXPECT_EQ(screen.readPixel(250, 60), 14);
  EXPECT_EQ(screen.readPixel(31, 51), 77);
  EXPECT_TRUE(testing::textShows(screen, 5, 1, "UNTITLED", 15));
  EXPECT_TRUE(testing::textShows(screen, 2, 1, "     ", 15));

  harness.press(keys::kF5);  // the snapshot from before the reset
  // The reset must not take a snapshot of its own, or F5 would bring back something other than the
  // tile of 15s.
  EXPECT_EQ(state.Tile, before.AutoUndoTile);
}

TEST(UpdateScreen, RedrawsTheSamePictureFromScratch) {
  EditorHarness harness;
  editSomething(harness);
  EditorHarness untouched;
  editSomething(untouched);
  harness.screen().fillBox(0, 100, 319, 150, 7);  // something the redraw does not cover
  harness.press(keys::kF9);
  // The expected picture is a cleared screen plus one redraw. A command that redrew without
  // clearing would leave parts of the box above standing.
  untouched.screen().clearScreen();
  redrawEditor(untouched.editor);
  EXPECT_TRUE(sameScreen(harness.screen(), untouched.screen()));
}

TEST(BossMessage, ShowsTwoMessagesForTwoSecondsEachAndLeavesTheScreen) {
  const char* first = "Who is the boss of you?";
  const char* second = "ME!  I am the boss of you!";
  struct Stage {
    std::vector<std::string> keys;  // the run stops in the wait after these
    const char* shown;
    int originX;
  };
  // With no keys the run stops in the first wait, under the first message. One empty key lets that
  // wait run out, so the run stops under the second.
  for (const Stage& stage : {Stage{{}, first, 65}, Stage{{""}, second, 55}}) {
    EditorHarness harness;
    redrawEditor(harness.editor);
    for (const auto& key : stage.keys) harness.queue({key});
    EXPECT_THROW(harness.press("Y"), ProgramExit);
    EditorHarness reference;
    redrawEditor(reference.editor);
    drawText(reference.screen(), stage.shown, stage.originX, 120, 4, 7);
    EXPECT_TRUE(sameScreen(harness.screen(), reference.screen())) << stage.shown;
  }

  EditorHarness harness;
  editSomething(harness);
  const EditorState before = harness.state();
  const Screen screenBefore = harness.screen();
  harness.queue({"", ""});
  harness.press("y");
  // Two waits of two seconds, neither cut short.
  EXPECT_DOUBLE_EQ(harness.frontend->clock, 4);
  EXPECT_TRUE(sameScreen(harness.screen(), screenBefore));
  EXPECT_EQ(harness.state().Tile, before.Tile);
  EXPECT_EQ(harness.state().CurCol, before.CurCol);
}

TEST(BossMessage, AKeyEndsTheWaitsAndStaysForTheMainLoop) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  harness.queue({keys::kRight});
  harness.press("Y");
  // One key skips both waits without any time passing, and it is looked at but not taken, so it is
  // still at the front of the queue.
  EXPECT_DOUBLE_EQ(harness.frontend->clock, 0);
  ASSERT_EQ(harness.frontend->keys.size(), 1u);
  EXPECT_EQ(harness.frontend->keys.front(), keys::kRight);
}

}  // namespace
}  // namespace qw
