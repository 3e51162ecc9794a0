/*
 * Drives the editor's clipboard with key presses and checks the tile, the clipboard and the stored
 * size. F6 lets the user size a region from the cursor and then copies or cuts it, and F7 pastes
 * at the cursor. The keys that size the region are read while F6 is running, so a test must queue
 * them, Enter last, before it presses F6. Cursor positions count from 1 and grid cells from 0,
 * which is why the checks subtract 1. After F6, ClipW and ClipH hold the last index and not the
 * number of cells.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/Clipboard.h"
#include "editor/EditorScreen.h"
#include "support/EditorFixtures.h"
#include "support/EditorHarness.h"
#include "support/KeyNames.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::numberCells;
using testing::placeCursor;

const std::string kEnterKey(1, keys::kEnter);

struct SelectionCase {
  int curX, curY;
  std::vector<std::string> keys;  // before Enter
  // The expected size in cells. The cursor's own cell counts, so the least is 1 by 1.
  int columns, rows;
};

void PrintTo(const SelectionCase& selection, std::ostream* out) {
  *out << "from " << selection.curX << "," << selection.curY << " "
       << testing::keyNames(selection.keys);
}

class Selection : public ::testing::TestWithParam<SelectionCase> {};

// Replays the keys and then compares the copy with the tile cell by cell, starting at the cursor.
// The grid's bounds are asserted first, because the loop indexes by the expected size.
TEST_P(Selection, GrowsRightAndDownFromTheCursorWithinTheGrid) {
  const SelectionCase selection = GetParam();
  EditorHarness harness;
  EditorState& state = harness.state();
  numberCells(state.Tile);
  placeCursor(state, selection.curX, selection.curY);
  for (const auto& key : selection.keys) harness.queue({key});
  harness.queue({kEnterKey});
  harness.press(keys::kF6);
  EXPECT_EQ(state.ClipW, selection.columns - 1);
  EXPECT_EQ(state.ClipH, selection.rows - 1);
  ASSERT_EQ(state.Clipboard.lastColumn(), selection.columns - 1);
  ASSERT_EQ(state.Clipboard.lastRow(), selection.rows - 1);
  for (int i = 0; i < selection.columns; ++i) {
    for (int j = 0; j < selection.rows; ++j) {
      EXPECT_EQ(state.Clipboard(i, j), state.Tile(selection.curX - 1 + i, selection.curY - 1 + j));
    }
  }
  EXPECT_TRUE(harness.frontend->keys.empty());  // every key was read
}

// From column 13 three steps right stop at 15, giving 13, 14 and 15: three columns. Up and left
// cannot go behind the cursor, and an empty or unknown key changes nothing. Escape does not end
// the selection either, as the Enter after it must also be read.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Selection,
    ::testing::Values(
        SelectionCase{5, 5, {}, 1, 1},
        SelectionCase{5, 5, {keys::kRight, keys::kRight, keys::kDown}, 3, 2},
        SelectionCase{5, 5, {keys::kRight, keys::kRight, keys::kLeft, "", "x"}, 2, 1},
        SelectionCase{5, 5, {keys::kUp, keys::kLeft, std::string(1, keys::kEscape)}, 1, 1},
        SelectionCase{5, 5, {keys::kDown, keys::kDown, keys::kUp, keys::kUp, keys::kUp}, 1, 1},
        SelectionCase{15, 15, {keys::kRight, keys::kDown}, 1, 1},
        SelectionCase{
            13, 14, {keys::kRight, keys::kRight, keys::kRight, keys::kDown, keys::kDown}, 3, 2},
        SelectionCase{1, 1, std::vector<std::string>(20, keys::kRight), 15, 1}));

// The dotted frame is drawn and erased on every pass; afterwards the grid lines are whole again
// in the line colour.
TEST(Selection, LeavesNoFrameBehind) {
  EditorHarness harness;
  EditorState& state = harness.state();
  placeCursor(state, 3, 3);
  redrawEditor(harness.editor);
  harness.queue({keys::kRight, keys::kRight, keys::kDown, keys::kLeft, kEnterKey});
  selectRegion(harness.editor);
  // One retrace for each key read: four moves and Enter.
  EXPECT_EQ(harness.frontend->retraces, 5);
  for (int x = 95; x <= 110; ++x) {
    EXPECT_EQ(harness.screen().readPixel(x, 20), 21) << x;
    EXPECT_EQ(harness.screen().readPixel(x, 30), 21) << x;
  }
  for (int y = 20; y <= 30; ++y) {
    EXPECT_EQ(harness.screen().readPixel(95, y), 21) << y;
    EXPECT_EQ(harness.screen().readPixel(105, y), 21) << y;
  }
  // selectRegion on its own leaves the size in cells: 3 wide, then back to 2, and 2 high. Only
  // after a complete F6 are the fields one less.
  EXPECT_EQ(state.ClipW, 2);
  EXPECT_EQ(state.ClipH, 2);
}

TEST(CutAndPaste, CutLeavesTheBackColourAndPasteModeZeroRestoresIt) {
  EditorHarness harness;
  EditorState& state = harness.state();
  numberCells(state.Tile);
  const TileGrid original = state.Tile;
  state.CutMode = 1;
  state.PasteBackCol = 9;
  placeCursor(state, 4, 2);
  // From cell (3, 1), one step right and two down make a region of 2 by 3, columns 3 to 4 and rows
  // 1 to 3.
  harness.queue({keys::kRight, keys::kDown, keys::kDown, kEnterKey});
  harness.press(keys::kF6);
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 15; ++y) {
      const bool cut = x >= 3 && x <= 4 && y >= 1 && y <= 3;
      EXPECT_EQ(state.Tile(x, y), cut ? 9 : original(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(state.AutoUndoTile, TileGrid{});  // no snapshot
  // The cursor still stands on the region's top left cell, so the paste lands exactly where the
  // cut was.
  harness.press(keys::kF7);
  EXPECT_EQ(state.Tile, original);
}

struct PasteCase {
  float mode;
  float clipCell;
  float tileCell;
  float expected;
};

void PrintTo(const PasteCase& paste, std::ostream* out) {
  *out << "mode " << paste.mode << ", clipboard " << paste.clipCell << " onto " << paste.tileCell;
}

class PasteModes : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteModes, TreatTheBackColourAsTransparentOrAsTarget) {
  const PasteCase paste = GetParam();
  EditorHarness harness;
  EditorState& state = harness.state();
  // No size is set, so the paste uses the one-cell clipboard that a new state starts with.
  state.PasteMode = paste.mode;
  state.PasteBackCol = 9;
  state.Clipboard(0, 0) = paste.clipCell;
  state.Tile(0, 0) = paste.tileCell;
  harness.press(keys::kF7);
  EXPECT_EQ(state.Tile(0, 0), paste.expected);
}

// Mode 0 writes every cell. Mode 1 skips clipboard cells of the back colour, so 9 onto 7 leaves 7.
// Mode 2 writes only onto tile cells of the back colour, so 4 onto 9 gives 4 but 4 onto 7 leaves
// 7.
INSTANTIATE_TEST_SUITE_P(Modes, PasteModes,
                         ::testing::Values(PasteCase{0, 4, 7, 4}, PasteCase{0, 9, 7, 9},
                                           PasteCase{1, 4, 7, 4}, PasteCase{1, 9, 7, 7},
                                           PasteCase{2, 4, 7, 7}, PasteCase{2, 4, 9, 4},
                                           PasteCase{2, 9, 9, 9}));

TEST(Paste, IsClippedAtTheRightAndBottomEdges) {
  EditorHarness harness;
  EditorState& state = harness.state();
  // The arguments are last indices, so this grid has 5 by 5 cells.
  state.Clipboard = ClipboardGrid(4, 4);
  for (int i = 0; i < 5; ++i) {
    // The values differ in every cell, so a swapped or shifted paste would show.
    for (int j = 0; j < 5; ++j) state.Clipboard(i, j) = static_cast<float>(100 + 10 * i + j);
  }
  state.ClipW = 4;
  state.ClipH = 4;
  placeCursor(state, 13, 12);
  harness.press(keys::kF7);
  TileGrid expected;
  // From column 12 and row 11, three columns and four rows are left before the edge at 14; the
  // other cells of the clipboard are dropped.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) expected(12 + i, 11 + j) = static_cast<float>(100 + 10 * i + j);
  }
  EXPECT_EQ(state.Tile, expected);
  EXPECT_EQ(state.ClipW, 4);  // a paste keeps the clipboard
}

TEST(Paste, BeforeAnyCopyPastesOneBlackCell) {
  for (const float mode : {0.0f, 1.0f}) {
    EditorHarness harness;
    EditorState& state = harness.state();
    state.Tile.fill(50);
    state.PasteMode = mode;
    placeCursor(state, 2, 2);
    harness.press(keys::kF7);
    // A new state's back colour equals the black clipboard cell, so mode 1 treats that cell as
    // transparent and the 50 stays.
    EXPECT_EQ(state.Tile(1, 1), mode == 0 ? 0 : 50) << mode;
    EXPECT_EQ(state.Tile(2, 1), 50) << mode;
  }
}

}  // namespace
}  // namespace qw
