#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/EditorHarness.h"
#include "support/KeyNames.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Every cell gets its own value, so any misplaced cell shows.
void numberCells(TileGrid& tile) {
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 15; ++y) tile(x, y) = static_cast<float>(1 + x + 15 * y);
  }
}

struct MarkedCellMove {
  std::string key;
  int fromX, fromY;
  int toX, toY;
};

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
  EXPECT_EQ(harness.state().Tile, expected);
  // Redrawn: the magnified cell and the preview pixel show it.
  EXPECT_EQ(harness.screen().readPixel(86 + 5 * move.toX, 11 + 5 * move.toY), 9);
  EXPECT_EQ(harness.screen().readPixel(201 + move.toX, 61 + move.toY), 9);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, MarkedCell,
    ::testing::Values(MarkedCellMove{"<", 0, 0, 14, 0}, MarkedCellMove{",", 0, 0, 0, 14},
                      MarkedCellMove{">", 0, 0, 14, 0}, MarkedCellMove{">", 14, 0, 14, 14},
                      MarkedCellMove{">", 3, 5, 9, 3}, MarkedCellMove{".", 0, 0, 1, 0},
                      MarkedCellMove{".", 14, 3, 0, 3}, MarkedCellMove{"/", 0, 0, 0, 1},
                      MarkedCellMove{"/", 4, 14, 4, 0}, MarkedCellMove{"<", 7, 2, 7, 2},
                      MarkedCellMove{",", 2, 7, 2, 7}, MarkedCellMove{">", 7, 7, 7, 7}));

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
  numberCells(harness.state().Tile);
  const TileGrid original = harness.state().Tile;
  for (int press = 1; press < repetition.presses; ++press) {
    harness.press(repetition.key);
    EXPECT_NE(harness.state().Tile, original) << "after " << press;
  }
  harness.press(repetition.key);
  EXPECT_EQ(harness.state().Tile, original);
}

INSTANTIATE_TEST_SUITE_P(Cycles, RepeatedTransform,
                         ::testing::Values(Repetition{"<", 2}, Repetition{",", 2},
                                           Repetition{">", 4}, Repetition{".", 15},
                                           Repetition{"/", 15}));

TEST(Transforms, QuarterTurnIsClockwiseForEveryCell) {
  EditorHarness harness;
  numberCells(harness.state().Tile);
  const TileGrid before = harness.state().Tile;
  harness.press(">");
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 15; ++y) EXPECT_EQ(harness.state().Tile(x, y), before(y, 14 - x));
  }
}

TEST(Transforms, LeaveASingleColourTileTheCursorAndTheColoursAlone) {
  for (const std::string key : {"<", ",", ">", ".", "/"}) {
    EditorHarness harness;
    EditorState& state = harness.state();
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
    EXPECT_EQ(state.CurCol, 15) << key;
  }
}

// The mirrors and the turn take the automatic snapshot; the scrolls do not, so F5 after a
// scroll goes back to the tile before the last snapshot.
TEST(Transforms, OnlyMirrorsAndTurnTakeTheSnapshot) {
  for (const std::string key : {"<", ",", ">"}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    const TileGrid before = harness.state().Tile;
    harness.press(key);
    harness.press(keys::kF5);
    EXPECT_EQ(harness.state().Tile, before) << key;
  }
  for (const std::string key : {".", "/"}) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    harness.press(key);
    EXPECT_EQ(harness.state().AutoUndoTile, TileGrid{}) << key;
    harness.press(keys::kF5);
    EXPECT_EQ(harness.state().Tile, TileGrid{}) << key;
  }
}

}  // namespace
}  // namespace qw
