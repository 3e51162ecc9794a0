/*
 * Presses the mirror, turn, scroll and shift keys in a full editor and compares the resulting
 * tile, and in places the screen and the whole state, with what is expected. Single marked cells
 * show where each key sends a cell, while tiles with numbered cells show full cycles, opposite
 * shifts and the direction of the turn. The last tests cover what must stay alone and which keys
 * take the automatic snapshot that F5 restores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "editor/StateJson.h"
#include "support/EditorFixtures.h"
#include "support/EditorHarness.h"
#include "support/KeyNames.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::numberCells;

// One key press with the cell marked before it and the place where the mark must be after it, as
// column and row from 0 to 14.
struct MarkedCellMove {
  std::string key;
  int fromX, fromY;
  int toX, toY;
};

// GoogleTest finds this through the type's namespace and uses it in failure messages; it names the
// key, since the raw string of a cursor key is not readable.
void PrintTo(const MarkedCellMove& move, std::ostream* out) {
  *out << testing::keyName(move.key) << " (" << move.fromX << "," << move.fromY << ") to ("
       << move.toX << "," << move.toY << ")";
}

class MarkedCell : public ::testing::TestWithParam<MarkedCellMove> {};

TEST_P(MarkedCell, MovesToItsPlaceAndNothingElseChanges) {
  const MarkedCellMove move = GetParam();
  EditorHarness harness;
  harness.state().Tile(move.fromX, move.fromY) = 9;
  harness.press(move.key);
  TileGrid expected;
  expected(move.toX, move.toY) = 9;
  // The whole grid is compared, so a copy left at the old place fails as well as a mark at the
  // wrong one.
  EXPECT_EQ(harness.state().Tile, expected);
  // Redrawn: the magnified cell and the preview pixel show it.
  EXPECT_EQ(harness.screen().readPixel(86 + 5 * move.toX, 11 + 5 * move.toY), 9);
  // The preview has one pixel per cell, the magnified tile one cell every 5 pixels: for cell
  // (14,0) the points read are (215,61) and (156,11).
  EXPECT_EQ(harness.screen().readPixel(201 + move.toX, 61 + move.toY), 9);
}

// "<" sends column x to 14 - x, "," does the same for rows, and ">" sends (x, y) to (14 - y, x),
// so (3,5) lands on (9,3). "." and "/" move one column right or one row down and wrap from 14 to
// 0. Index 7 is its own mirror image, which is why (7,2), (2,7) and the centre (7,7) stay in
// place.
INSTANTIATE_TEST_SUITE_P(
    Transforms, MarkedCell,
    ::testing::Values(MarkedCellMove{"<", 0, 0, 14, 0}, MarkedCellMove{",", 0, 0, 0, 14},
                      MarkedCellMove{">", 0, 0, 14, 0}, MarkedCellMove{">", 14, 0, 14, 14},
                      MarkedCellMove{">", 3, 5, 9, 3}, MarkedCellMove{".", 0, 0, 1, 0},
                      MarkedCellMove{".", 14, 3, 0, 3}, MarkedCellMove{"/", 0, 0, 0, 1},
                      MarkedCellMove{"/", 4, 14, 4, 0}, MarkedCellMove{"<", 7, 2, 7, 2},
                      MarkedCellMove{",", 2, 7, 2, 7}, MarkedCellMove{">", 7, 7, 7, 7}));

// The shifts, by hand: a cell inside moves one place, one on the edge it leaves comes back at
// the other edge.
INSTANTIATE_TEST_SUITE_P(
    Shifts, MarkedCell,
    ::testing::Values(
        MarkedCellMove{keys::kAltLeft, 5, 3, 4, 3}, MarkedCellMove{keys::kAltLeft, 0, 9, 14, 9},
        MarkedCellMove{keys::kAltLeft, 14, 14, 13, 14}, MarkedCellMove{keys::kAltRight, 5, 3, 6, 3},
        MarkedCellMove{keys::kAltRight, 14, 0, 0, 0}, MarkedCellMove{keys::kAltRight, 0, 14, 1, 14},
        MarkedCellMove{keys::kAltUp, 2, 7, 2, 6}, MarkedCellMove{keys::kAltUp, 4, 0, 4, 14},
        MarkedCellMove{keys::kAltUp, 14, 14, 14, 13}, MarkedCellMove{keys::kAltDown, 2, 7, 2, 8},
        MarkedCellMove{keys::kAltDown, 9, 14, 9, 0}, MarkedCellMove{keys::kAltDown, 0, 0, 0, 1}));

// The count is the smallest number of presses that gives the tile back, not just one that does.
struct Repetition {
  std::string key;
  int presses;
};

void PrintTo(const Repetition& repetition, std::ostream* out) {
  *out << repetition.presses << " x " << repetition.key;
}

class RepeatedTransform : public ::testing::TestWithParam<Repetition> {};

TEST_P(RepeatedTransform, RestoresTheTileOnlyAfterTheFullCycle) {
  const Repetition repetition = GetParam();
  EditorHarness harness;
  // The cells all get different numbers; a tile with a symmetry of its own could match the
  // original too early.
  numberCells(harness.state().Tile);
  const TileGrid original = harness.state().Tile;
  // Stops one press short of the cycle: for ">" with 4, the tile must differ after presses 1, 2
  // and 3, and the press after the loop restores it.
  for (int press = 1; press < repetition.presses; ++press) {
    harness.press(repetition.key);
    EXPECT_NE(harness.state().Tile, original) << "after " << press;
  }
  harness.press(repetition.key);
  EXPECT_EQ(harness.state().Tile, original);
}

// A mirror undoes itself and a quarter turn needs four; a move by one place needs 15, the side of
// the tile.
INSTANTIATE_TEST_SUITE_P(Cycles, RepeatedTransform,
                         ::testing::Values(Repetition{"<", 2}, Repetition{",", 2},
                                           Repetition{">", 4}, Repetition{".", 15},
                                           Repetition{"/", 15}, Repetition{keys::kAltLeft, 15},
                                           Repetition{keys::kAltRight, 15},
                                           Repetition{keys::kAltUp, 15},
                                           Repetition{keys::kAltDown, 15}));

// Also used below for an Alt key and the scroll key that does the same, where the two are equals
// and not opposites.
struct Opposites {
  std::string there;
  std::string back;
};

TEST(Shifts, EachIsUndoneByTheOppositeShift) {
  for (const auto& [there, back] :
       {Opposites{keys::kAltLeft, keys::kAltRight}, Opposites{keys::kAltUp, keys::kAltDown}}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    const TileGrid original = harness.state().Tile;
    harness.press(there);
    harness.press(back);
    EXPECT_EQ(harness.state().Tile, original) << testing::keyName(there);
  }
}

// Alt+Right and Alt+Down are . and / under another key: the same state and the same screen.
TEST(Shifts, AltRightAndAltDownDoWhatTheScrollKeysDo) {
  for (const auto& [alt, scroll] :
       {Opposites{keys::kAltRight, "."}, Opposites{keys::kAltDown, "/"}}) {
    EditorHarness byAlt;
    EditorHarness byScroll;
    for (EditorHarness* harness : {&byAlt, &byScroll}) {
      numberCells(harness->state().Tile);
      // Work space and colour get unusual values in both editors, so that a key touching one of
      // them shows in the comparison.
      harness->state().ScratchTile.fill(99);
      harness->state().CurCol = 40;
    }
    byAlt.press(alt);
    byScroll.press(scroll);
    // The last key differs by necessity, as different keys were pressed; it is levelled so that
    // the rest of the state can be compared as one text.
    byAlt.state().LastKey = byScroll.state().LastKey;
    EXPECT_EQ(stateToJson(byAlt.state()), stateToJson(byScroll.state())) << scroll;
    EXPECT_TRUE(std::equal(byAlt.screen().pixels().begin(), byAlt.screen().pixels().end(),
                           byScroll.screen().pixels().begin()))
        << scroll;
  }
}

TEST(Transforms, QuarterTurnIsClockwiseForEveryCell) {
  EditorHarness harness;
  numberCells(harness.state().Tile);
  const TileGrid before = harness.state().Tile;
  harness.press(">");
  for (int x = 0; x < 15; ++x) {
    // Reads the turn backwards, from the new place to the old: the top right cell (14,0) must hold
    // what was at (0,0), the top left.
    for (int y = 0; y < 15; ++y) EXPECT_EQ(harness.state().Tile(x, y), before(y, 14 - x));
  }
}

TEST(Transforms, LeaveASingleColourTileTheCursorAndTheColoursAlone) {
  for (const std::string& key :
       {std::string("<"), std::string(","), std::string(">"), std::string("."), std::string("/"),
        keys::kAltLeft, keys::kAltRight, keys::kAltUp, keys::kAltDown}) {
    EditorHarness harness;
    EditorState& state = harness.state();
    // Moving cells about cannot change a tile of one colour, so any value but 40 means a cell was
    // lost or came from elsewhere.
    state.Tile.fill(40);
    state.ScratchTile.fill(99);  // work space: nothing of it may reach the tile
    state.CurX = 4;
    state.CurY = 6;
    state.CurScreenX = 100;
    state.CurScreenY = 35;
    harness.press(key);
    TileGrid expected;
    expected.fill(40);
    EXPECT_EQ(state.Tile, expected) << key;
    EXPECT_EQ(state.CurX, 4) << key;
    EXPECT_EQ(state.CurY, 6) << key;
    // The colour was not set above; 15 is the one the editor starts with.
    EXPECT_EQ(state.CurCol, 15) << key;
  }
}

// The mirrors and the turn take the automatic snapshot; the scrolls and shifts do not, so F5 after
// a scroll goes back to the tile before the last snapshot.
TEST(Transforms, OnlyMirrorsAndTurnTakeTheSnapshot) {
  for (const std::string key : {"<", ",", ">"}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    const TileGrid before = harness.state().Tile;
    harness.press(key);
    // F5 gives back the tile from before the key only if the snapshot was taken ahead of the
    // change.
    harness.press(keys::kF5);
    EXPECT_EQ(harness.state().Tile, before) << key;
  }
  for (const std::string& key : {std::string("."), std::string("/"), keys::kAltLeft,
                                 keys::kAltRight, keys::kAltUp, keys::kAltDown}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    harness.press(key);
    // The snapshot is still the black tile of a fresh editor, and so F5 below blackens the tile
    // instead of undoing the move.
    EXPECT_EQ(harness.state().AutoUndoTile, TileGrid{}) << key;
    harness.press(keys::kF5);
    EXPECT_EQ(harness.state().Tile, TileGrid{}) << key;
  }
}

}  // namespace
}  // namespace qw
