/*
 * Presses the keys that change colours and checks the tile and the undo snapshot. W and Q step the
 * whole tile up and down, "+" and "_" step the cursor cell, and "=" and "-" step every cell that
 * has the cursor cell's colour. E and R add noise to all cells or to those of the cursor's colour,
 * F replaces a colour and O fills half of a checkerboard. F and O take the colour from the screen
 * and not from the tile, so whether the tile was drawn beforehand matters. Cursor positions count
 * from 1, tile cells from 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "editor/EditorScreen.h"
#include "platform/Random.h"
#include "support/EditorFixtures.h"
#include "support/EditorHarness.h"
#include "support/KeyNames.h"

namespace qw {
namespace {

using testing::EditorHarness;
using testing::placeCursor;

// Shared by two suites: PaletteSteps fills the tile with start, while OutOfRangeCell puts it in a
// single cell.
struct StepCase {
  std::string key;
  float start;  // every cell
  float expected;
};

void PrintTo(const StepCase& step, std::ostream* out) {
  *out << step.key << " on " << step.start;
}

class PaletteSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(PaletteSteps, MoveOneStepAndHoldAtTheEnds) {
  const StepCase step = GetParam();
  EditorHarness harness;
  harness.state().Tile.fill(step.start);
  harness.press(step.key);
  // "=" and "-" belong here because the tile has one colour, so every cell matches the cursor's.
  // The keys for a single cell must leave the far corner as it was.
  const bool wholeTile = step.key == "W" || step.key == "Q" || step.key == "=" || step.key == "-";
  EXPECT_EQ(harness.state().Tile(0, 0), step.expected);
  EXPECT_EQ(harness.state().Tile(14, 14), wholeTile ? step.expected : step.start);
  EXPECT_EQ(harness.state().AutoUndoTile(0, 0), step.start);  // snapshot taken
}

INSTANTIATE_TEST_SUITE_P(Clamps, PaletteSteps,
                         ::testing::Values(StepCase{"W", 10, 11}, StepCase{"W", 255, 255},
                                           StepCase{"Q", 10, 9}, StepCase{"Q", 0, 0},
                                           StepCase{"+", 10, 11}, StepCase{"+", 255, 255},
                                           StepCase{"_", 10, 9}, StepCase{"_", 0, 0},
                                           StepCase{"=", 10, 11}, StepCase{"=", 255, 255},
                                           StepCase{"-", 10, 9}, StepCase{"-", 0, 0}));

TEST(PaletteSteps, CellKeysTouchOnlyTheCursorCell) {
  EditorHarness harness;
  placeCursor(harness.state(), 4, 9);
  harness.state().Tile.fill(50);
  harness.press("+");
  harness.press("+");
  TileGrid expected;
  expected.fill(50);
  // Cursor 4, 9 is cell (3, 8). Two presses add up from 50 to 52, and the next key takes one back.
  expected(3, 8) = 52;
  EXPECT_EQ(harness.state().Tile, expected);
  harness.press("_");
  expected(3, 8) = 51;
  EXPECT_EQ(harness.state().Tile, expected);
}

// The highlight value is read once: cells raised into c + 1 are not raised again, and cells
// that held c + 1 before stay, so the two groups merge.
TEST(HighlightSteps, MergeTheCursorColourIntoItsNeighbour) {
  EditorHarness harness;
  EditorState& state = harness.state();
  state.Tile.fill(7);
  state.Tile(0, 0) = 5;
  state.Tile(6, 2) = 5;
  state.Tile(1, 0) = 6;
  harness.press("=");
  EXPECT_EQ(state.Tile(0, 0), 6);
  EXPECT_EQ(state.Tile(6, 2), 6);
  EXPECT_EQ(state.Tile(1, 0), 6);
  EXPECT_EQ(state.Tile(5, 5), 7);
  // The cursor cell is now 6, and so are all three cells. They step down together, which leaves
  // (1, 0) at 5 although it began as 6: "-" does not undo "=".
  harness.press("-");
  EXPECT_EQ(state.Tile(0, 0), 5);
  EXPECT_EQ(state.Tile(6, 2), 5);
  EXPECT_EQ(state.Tile(1, 0), 5);
  EXPECT_EQ(state.Tile(5, 5), 7);
}

// A cell above 255 (only a tile file brings one in) that is not of the cursor cell's colour:
// "=" holds every cell at 255, matched or not; "R" and the cell keys leave it alone.
class OutOfRangeCell : public ::testing::TestWithParam<StepCase> {};

TEST_P(OutOfRangeCell, IsHeldAtTheTopOnlyByTheWholeTileRules) {
  const StepCase step = GetParam();
  EditorHarness harness;
  harness.state().Tile.fill(10);
  // The cursor stays on a cell of 10, so this one never matches its colour.
  harness.state().Tile(5, 5) = step.start;
  harness.press(step.key);
  EXPECT_EQ(harness.state().Tile(5, 5), step.expected);
}

// W takes 300 to 301 and the upper limit makes it 255. Q gives 299, because stepping down checks
// only the lower end. E ends at 255 whichever way its coins fall, as 299 is still above the limit.
INSTANTIATE_TEST_SUITE_P(Above255, OutOfRangeCell,
                         ::testing::Values(StepCase{"=", 300, 255}, StepCase{"-", 300, 300},
                                           StepCase{"W", 300, 255}, StepCase{"Q", 300, 299},
                                           StepCase{"E", 300, 255}, StepCase{"R", 300, 300},
                                           StepCase{"+", 300, 300}, StepCase{"_", 300, 300}));

TEST(ReplaceColour, ReplacesEveryCellOfTheCursorColourOnly) {
  EditorHarness harness;
  EditorState& state = harness.state();
  state.Tile.fill(3);
  state.Tile(2, 2) = 8;
  state.Tile(14, 0) = 8;
  // Cursor 3, 3 is cell (2, 2), so 8 is the colour to be replaced.
  placeCursor(state, 3, 3);
  state.CurCol = 60;
  harness.press("f");
  TileGrid expected;
  expected.fill(3);
  expected(2, 2) = 60;
  expected(14, 0) = 60;
  EXPECT_EQ(state.Tile, expected);
  EXPECT_EQ(state.AutoUndoTile(2, 2), 8);
}

// F takes its colour from the screen after the snapshot's redraw; O reads the screen before
// its snapshot. A tile changed without a redraw shows the difference.
TEST(ScreenRead, ReplaceReadsAfterTheRedrawAndStaggerBefore) {
  // The undrawn screen reads as 0. O looks for that colour, finds none and leaves the 5s alone,
  // while F sees the 5 that the redraw has just put there and replaces it.
  for (const bool stagger : {false, true}) {
    EditorHarness harness;
    EditorState& state = harness.state();
    state.Tile.fill(5);  // not drawn yet: the screen is black
    state.CurCol = 60;
    harness.press(stagger ? "O" : "F");
    EXPECT_EQ(state.Tile(0, 0), stagger ? 5 : 60) << stagger;
    EXPECT_EQ(state.AutoUndoTile(0, 0), 5) << stagger;
  }
}

struct StaggerCase {
  int curX, curY;
  int filledParity;  // of x + y
  // The fill may miss the cursor's own cell: at 2, 2 that is cell (1, 1) with the even sum 2,
  // while the column chooses the odd half.
  bool cursorCellFilled;
};

void PrintTo(const StaggerCase& fill, std::ostream* out) {
  *out << "cursor " << fill.curX << "," << fill.curY;
}

class StaggerFill : public ::testing::TestWithParam<StaggerCase> {};

TEST_P(StaggerFill, FillsOneHalfOfTheCheckerboardFixedByTheColumn) {
  const StaggerCase fill = GetParam();
  EditorHarness harness;
  EditorState& state = harness.state();
  state.Tile.fill(2);
  // 10 + 10 is even and 11 + 10 is odd, so each half has one cell of another colour, whichever
  // half is filled.
  state.Tile(10, 10) = 9;  // another colour on the chosen half stays
  state.Tile(11, 10) = 9;
  placeCursor(state, fill.curX, fill.curY);
  state.CurCol = 70;
  redrawEditor(harness.editor);  // O reads the colour from the screen
  harness.press("O");
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 15; ++y) {
      const float was = (y == 10 && (x == 10 || x == 11)) ? 9.0f : 2.0f;
      const bool filled = was == 2 && (x + y) % 2 == fill.filledParity;
      EXPECT_EQ(state.Tile(x, y), filled ? 70 : was) << x << "," << y;
    }
  }
  EXPECT_EQ(harness.editor.currentCell() == 70, fill.cursorCellFilled);
}

// The half is (curX - 1) % 2: columns 1 and 15 give 0 and column 2 gives 1, on whatever row the
// cursor stands.
INSTANTIATE_TEST_SUITE_P(Parity, StaggerFill,
                         ::testing::Values(StaggerCase{1, 1, 0, true}, StaggerCase{2, 1, 1, true},
                                           StaggerCase{1, 2, 0, false}, StaggerCase{2, 2, 1, false},
                                           StaggerCase{15, 15, 0, true}));

// The same draws as the command: seeded from the clock, row order, d = coin + 1 for every
// cell and a second coin where the rule applies.
TileGrid expectedNoise(const TileGrid& start, double seed, bool onlyHighlight, float highlight) {
  // A model of the command that must draw the same random numbers in the same order. One draw too
  // many or too few would shift the results of all later cells.
  Random random;
  random.seed(seed);
  auto coin = [&random] { return std::floor(random.randomUnit() * 2); };
  TileGrid result = start;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) {
      const double d = coin() + 1;
      // This test has to follow the first coin, because a skipped cell uses up that draw too.
      if (onlyHighlight && start(x, y) != highlight) continue;
      float& cell = result(x, y);
      // Only the chosen branch tosses its coin. Since that coin may be 0, a cell moves up with a
      // chance of 1 in 4, down with 1 in 4, and otherwise stays.
      cell = static_cast<float>(d == 1 ? cell + coin() : cell - coin());
      // Holds the ends: 0 - 1 goes back to 0 and 255 + 1 to 255.
      cell = std::fmin(std::fmax(cell, 0.0f), 255.0f);
    }
  }
  return result;
}

TEST(Noise, DrawsInRowOrderFromTheClockSeed) {
  for (const bool onlyHighlight : {false, true}) {
    EditorHarness harness;
    EditorState& state = harness.state();
    for (int x = 0; x < 15; ++x) {
      for (int y = 0; y < 15; ++y)
        state.Tile(x, y) = static_cast<float>((x * y) % 3 == 0 ? 100 : 40);
    }
    // Set before the key press, because the command seeds its generator from this clock.
    harness.frontend->clock = 1234.5;
    const TileGrid start = state.Tile;
    harness.press(onlyHighlight ? "R" : "E");
    EXPECT_EQ(state.Tile, expectedNoise(start, 1234.5, onlyHighlight, 100)) << onlyHighlight;
    EXPECT_EQ(state.AutoUndoTile, start);
  }
}

TEST(Noise, StaysInsideThePaletteAndMovesOneStepBothWays) {
  struct Case {
    std::string key;
    float start;
    // The only values allowed afterwards. From 0 or 255 one direction is blocked, so just two
    // values remain.
    float low, high;
  };
  for (const Case& noise : {Case{"E", 0, 0, 1}, Case{"E", 255, 254, 255}, Case{"R", 0, 0, 1},
                            Case{"R", 255, 254, 255}, Case{"E", 128, 127, 129}}) {
    EditorHarness harness;
    harness.state().Tile.fill(noise.start);
    harness.frontend->clock = 77;
    harness.press(noise.key);
    // Both bounds must turn up among the 225 cells; otherwise noise that never moved, or moved
    // only one way, would pass the range checks.
    int low = 0, high = 0;
    for (int x = 0; x < 15; ++x) {
      for (int y = 0; y < 15; ++y) {
        const float cell = harness.state().Tile(x, y);
        ASSERT_GE(cell, noise.low) << noise.key << noise.start;
        ASSERT_LE(cell, noise.high) << noise.key << noise.start;
        low += cell == noise.low;
        high += cell == noise.high;
      }
    }
    EXPECT_GT(low, 0) << noise.key << noise.start;
    EXPECT_GT(high, 0) << noise.key << noise.start;
  }
}

TEST(Noise, HighlightLeavesOtherColoursAlone) {
  EditorHarness harness;
  EditorState& state = harness.state();
  state.Tile.fill(30);
  for (int x = 0; x < 15; ++x) state.Tile(x, 4) = 90;
  // Cursor 1, 5 is cell (0, 4), in the row of 90s, so that row alone may change.
  placeCursor(state, 1, 5);
  harness.press("R");
  for (int x = 0; x < 15; ++x) {
    for (int y = 0; y < 15; ++y) {
      if (y == 4) {
        // One press moves a cell by at most 1, so 89, 90 and 91 are all correct here.
        EXPECT_NEAR(state.Tile(x, y), 90, 1);
      } else {
        EXPECT_EQ(state.Tile(x, y), 30);
      }
    }
  }
}

}  // namespace
}  // namespace qw
