/*
 * Sends keys to an EditorHarness and checks the cursor, the tile cells and the colours in its
 * EditorState. CurX and CurY count from 1 while Tile is indexed from 0, so cursor column 2 stands
 * on Tile(1, 0). Most tests press single keys; those that depend on the main loop queue their keys
 * and then run pass().
 */
#include <gtest/gtest.h>

#include "app/MainLoop.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

struct CursorMove {
  float startX, startY;
  std::string key;
  float endX, endY;
};

class CursorKeys : public ::testing::TestWithParam<CursorMove> {};

TEST_P(CursorKeys, MoveOneCellAndStopAtTheEdges) {
  const CursorMove move = GetParam();
  EditorHarness harness;
  EditorState& state = harness.state();
  state.CurX = move.startX;
  state.CurY = move.startY;
  // The state holds the cursor's screen position beside its cell, so a start position has to set
  // both in agreement: column 5 gives 85 + 5 * 4 = 105, row 5 gives 10 + 5 * 4 = 30.
  state.CurScreenX = 85 + 5 * (move.startX - 1);
  state.CurScreenY = 10 + 5 * (move.startY - 1);
  harness.press(move.key);
  EXPECT_EQ(state.CurX, move.endX);
  EXPECT_EQ(state.CurY, move.endY);
  EXPECT_EQ(state.CurScreenX, 85 + 5 * (move.endX - 1));
  EXPECT_EQ(state.CurScreenY, 10 + 5 * (move.endY - 1));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CursorKeys,
    ::testing::Values(CursorMove{1, 1, keys::kUp, 1, 1}, CursorMove{1, 15, keys::kDown, 1, 15},
                      CursorMove{1, 1, keys::kLeft, 1, 1}, CursorMove{15, 1, keys::kRight, 15, 1},
                      CursorMove{5, 5, keys::kUp, 5, 4}, CursorMove{5, 5, keys::kDown, 5, 6},
                      CursorMove{5, 5, keys::kLeft, 4, 5}, CursorMove{5, 5, keys::kRight, 6, 5},
                      // Alt+F1 and Alt+F9 arrive as character 0 and "h" / "p": upper-cased, they
                      // are the arrow keys.
                      CursorMove{5, 5, std::string{'\0', 'h'}, 5, 4},
                      CursorMove{5, 5, std::string{'\0', 'p'}, 5, 6}));

// Fourteen presses lead from column 1 to column 15, at x 85 + 5 * 14 = 155; the fifteenth must
// change neither value.
TEST(CursorKeys, FourteenRightsReachTheLastColumn) {
  EditorHarness harness;
  for (int i = 0; i < 15; ++i) harness.press(keys::kRight);
  EXPECT_EQ(harness.state().CurX, 15);
  EXPECT_EQ(harness.state().CurScreenX, 155);
}

TEST(PixelKeys, SpaceSetsAndBackspaceClearsTheCurrentCell) {
  EditorHarness harness;
  harness.state().CurCol = 77;
  // With a background colour other than 0, the last check shows that Backspace writes 0 and not
  // this colour.
  harness.state().BackgroundCol = 30;
  harness.press(keys::kRight);
  harness.press(" ");
  EXPECT_EQ(harness.state().Tile(1, 0), 77);
  EXPECT_EQ(harness.screen().readPixel(92, 12), 77);  // redrawn at once
  harness.press("\b");
  EXPECT_EQ(harness.state().Tile(1, 0), 0);
}

TEST(Eyedropper, TakesTheCellsColourAndSnapshotsTheTile) {
  EditorHarness harness;
  harness.state().Tile(0, 0) = 33;
  harness.press("d");
  EXPECT_EQ(harness.state().CurCol, 33);
  EXPECT_EQ(harness.state().AutoUndoTile(0, 0), 33);
}

// A cell above 255 can only come from a tile file. Taken as the screen shows it, it keeps the
// next pass of the main loop from failing on the text colour.
TEST(Eyedropper, TakesTheLowEightBitsOfAnOutOfRangeCell) {
  EditorHarness harness;
  harness.state().Tile(0, 0) = 300;
  harness.press("D");
  // 300 - 256 = 44.
  EXPECT_EQ(harness.state().CurCol, 44);
  harness.queue({""});
  EXPECT_NO_THROW(harness.pass());
}

TEST(Trace, PaintsTheCursorCellOnEveryPassUntilSwitchedOff) {
  EditorHarness harness;
  harness.state().CurCol = 9;
  // Two Rights under trace paint columns 1 and 2. The "T" then ends it, so the third Right reaches
  // column 3 without painting, and the closing empty key gives the loop one more pass in which a
  // trace still running would show.
  harness.queue({"t", "", keys::kRight, keys::kRight, "T", keys::kRight, ""});
  for (int pass = 0; pass < 7; ++pass) harness.pass();
  const TileGrid& tile = harness.state().Tile;
  EXPECT_EQ(tile(0, 0), 9);
  EXPECT_EQ(tile(1, 0), 9);
  EXPECT_EQ(tile(2, 0), 9);
  EXPECT_EQ(tile(3, 0), 0);
  EXPECT_EQ(harness.state().TraceOn, 0);
}

}  // namespace
}  // namespace qw
