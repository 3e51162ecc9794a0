/*
 * Checks the parts a quilt is made of: how a cell's placement turns and mirrors a tile, the rows
 * prepared for drawing it, the grid of cells with its revision number, and the undo history over
 * whole quilts. Placements are checked against the editor's own flips and turn, and the drawing
 * rows then against the placements. The history tests change a quilt in place and pass it to
 * record, and undo and redo write the quilt they reach back into the same object.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/PlacedTile.h"
#include "editor/Quilt.h"
#include "editor/QuiltHistory.h"
#include "editor/Transforms.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

// Gives the 225 cells the numbers 0 to 224, each once, so a cell that lands in the wrong place
// shows. Cell (3, 2) holds 33.
void numberCells(TileGrid& tile) {
  for (int x = 0; x < TileGrid::kSize; ++x) {
    for (int y = 0; y < TileGrid::kSize; ++y) tile(x, y) = static_cast<float>(x + 15 * y);
  }
}

// Works backwards: for each cell shown it asks the placement which cell of the tile belongs there,
// so no cell of the result is left unset.
TileGrid placed(const TileGrid& tile, const Placement& placement) {
  TileGrid shown;
  for (int x = 0; x < TileGrid::kSize; ++x) {
    for (int y = 0; y < TileGrid::kSize; ++y) {
      int sourceX = 0;
      int sourceY = 0;
      placement.sourcePixel(x, y, TileGrid::kSize, sourceX, sourceY);
      shown(x, y) = tile(sourceX, sourceY);
    }
  }
  return shown;
}

// A cell's <, , and > show the tile as the editor's same keys would turn the tile itself.
TEST(QuiltPlacement, ShowsTheTileAsTheEditorsFlipsAndTurnWouldLeaveIt) {
  // Flips and turns give different results in a different order, so the mixed sequences test that
  // the placement combines them in the order of the keys.
  const std::vector<std::string> sequences = {"",    "<",  ",",   ">",    ">>",    ">>>",
                                              "<,",  "<>", ">< ", ",>",   "<,>",   "><>,",
                                              ">>,", "<<", ",,",  ">>>>", "<>,<>", ",><,"};
  for (const std::string& keys : sequences) {
    EditorHarness harness;
    numberCells(harness.state().Tile);
    // Copied before the keys run, because they change the harness's tile itself while the
    // placement leaves its source alone.
    const TileGrid original = harness.state().Tile;
    Placement placement;
    for (const char key : keys) {
      // A character other than the three, like the blank in one sequence, changes neither side.
      if (key == '<') {
        placement.flipX();
        flipTileX(harness.editor);
      } else if (key == ',') {
        placement.flipY();
        flipTileY(harness.editor);
      } else if (key == '>') {
        placement.turnClockwise();
        rotateTile(harness.editor);
      }
    }
    EXPECT_EQ(placed(original, placement), harness.state().Tile) << "keys " << keys;
  }
}

// The rows a cell is drawn from hold each placement's pixels, in the low byte a plotted pixel
// takes, whatever the tile's numbers.
TEST(PlacedTile, HoldsEveryPlacementAsTheScreenShowsIt) {
  TileGrid tile;
  numberCells(tile);
  tile(0, 0) = 300;  // 44 on the screen
  tile(14, 0) = -1;  // 255
  const PlacedTile placedTile(tile);
  for (std::uint8_t turns = 0; turns < 4; ++turns) {
    for (const bool mirrored : {false, true}) {
      const Placement placement{turns, mirrored};
      const TileGrid expected = placed(tile, placement);
      // Rows are indexed by y first, the tile by x first.
      const CellRows& rows = placedTile.rows(placement);
      for (int y = 0; y < TileGrid::kSize; ++y) {
        for (int x = 0; x < TileGrid::kSize; ++x)
          EXPECT_EQ(rows[y][x], static_cast<std::uint8_t>(static_cast<int>(expected(x, y)) & 0xFF))
              << int{turns} << mirrored << " at " << x << "," << y;
      }
    }
  }
}

Quilt quiltWith(int width, int height, const std::vector<std::pair<int, int>>& filled) {
  Quilt quilt(width, height);
  // The name carries the column only, so two cells of one column get the same tile name.
  for (const auto& [x, y] : filled) quilt.cellToChange(x, y) = {"T" + std::to_string(x), {}};
  return quilt;
}

TEST(QuiltModel, SidesAreHeldToTheLimitAndAResizeKeepsTheCellsThatStillFit) {
  EXPECT_EQ(Quilt(0, 300).width(), 1);
  // 0 is raised to 1 and 300 cut to the limit.
  EXPECT_EQ(Quilt(0, 300).height(), Quilt::kMaxSide);
  Quilt quilt = quiltWith(4, 3, {{0, 0}, {3, 2}, {1, 1}});
  quilt.resize(2, 2);
  EXPECT_EQ(quilt.cell(0, 0).tile, "T0");
  EXPECT_EQ(quilt.cell(1, 1).tile, "T1");
  // Growing back to the old size would show the cell at (3, 2) again if the smaller quilt had only
  // hidden it.
  quilt.resize(4, 3);
  EXPECT_TRUE(quilt.cell(3, 2).empty());  // dropped, not hidden
  // Reading outside the grid, on either side, gives an empty cell.
  EXPECT_TRUE(quilt.cell(-1, 0).empty());
  EXPECT_TRUE(quilt.cell(4, 0).empty());
}

// The screen trusts its picture of the cells while the revision holds.
TEST(QuiltModel, TheRevisionHoldsUntilTheCellsMayHaveChanged) {
  Quilt quilt = quiltWith(3, 3, {{1, 1}});
  const std::uint64_t first = quilt.revision();
  EXPECT_EQ(quilt.revision(), first);
  EXPECT_EQ(quilt.cell(1, 1).tile, "T1");  // looking changes nothing
  EXPECT_EQ(quilt.revision(), first);

  quilt.cellToChange(0, 0) = {"T0", {}};
  const std::uint64_t changed = quilt.revision();
  EXPECT_NE(changed, first);
  quilt.resize(4, 4);
  const std::uint64_t resized = quilt.revision();
  EXPECT_NE(resized, changed);
  // Compared with the first as well, since a number used again would make an old picture pass for
  // the current one.
  EXPECT_NE(resized, first);
}

// A quilt put in place of another, whatever its cells, is never taken for the one it replaced.
TEST(QuiltModel, ACopyHasARevisionOfItsOwn) {
  Quilt original = quiltWith(2, 2, {{0, 1}});
  Quilt copy = original;
  // Equality looks at the cells, not at the revision, so these two lines hold together.
  EXPECT_EQ(copy, original);
  EXPECT_NE(copy.revision(), original.revision());

  Quilt replaced = quiltWith(2, 2, {});
  const std::uint64_t before = replaced.revision();
  replaced = original;
  EXPECT_NE(replaced.revision(), before);
  // Assignment takes neither the number it had nor the source's, but a fresh one.
  EXPECT_NE(replaced.revision(), original.revision());
  Quilt moved(1, 1);
  const std::uint64_t beforeMove = moved.revision();
  moved = std::move(copy);
  EXPECT_NE(moved.revision(), beforeMove);
}

TEST(QuiltHistory, UndoAndRedoWalkTheStepsAResizeIncluded) {
  QuiltHistory history;
  Quilt quilt(3, 3);
  history.start(quilt);
  quilt.cellToChange(2, 2) = {"A.tsv", {1, true}};
  history.record(quilt);
  const Quilt filled = quilt;
  quilt.resize(1, 1);
  history.record(quilt);
  history.record(quilt);  // no change, no step
  // Three records but two steps: filling the cell and the resize.
  EXPECT_EQ(history.undoableSteps(), 2u);

  ASSERT_TRUE(history.undo(quilt));
  EXPECT_EQ(quilt, filled);  // the dropped cell comes back with its placement
  ASSERT_TRUE(history.undo(quilt));
  EXPECT_EQ(quilt, Quilt(3, 3));
  EXPECT_FALSE(history.undo(quilt));
  ASSERT_TRUE(history.redo(quilt));
  ASSERT_TRUE(history.redo(quilt));
  EXPECT_EQ(quilt, Quilt(1, 1));
  EXPECT_FALSE(history.redo(quilt));
}

TEST(QuiltHistory, AChangeNotYetRecordedIsUndoneFirstAndDropsTheRedo) {
  QuiltHistory history;
  Quilt quilt(2, 1);
  history.start(quilt);
  quilt.cellToChange(0, 0) = {"A.tsv", {}};
  history.record(quilt);
  ASSERT_TRUE(history.undo(quilt));
  quilt.cellToChange(1, 0) = {"B.tsv", {}};  // a new change while A is undone
  // This undo first records B as a step, which drops the redo of A, and then goes back over it to
  // the empty quilt. The redo below therefore brings B, with A's cell empty.
  ASSERT_TRUE(history.undo(quilt));
  EXPECT_EQ(quilt, Quilt(2, 1));
  ASSERT_TRUE(history.redo(quilt));
  EXPECT_EQ(quilt.cell(1, 0).tile, "B.tsv");
  EXPECT_TRUE(quilt.cell(0, 0).empty());
  EXPECT_FALSE(history.redo(quilt));
}

TEST(QuiltHistory, KeepsTheLastThousandSteps) {
  QuiltHistory history;
  Quilt quilt(1, 1);
  history.start(quilt);
  // Five more than are kept. After 1000 undos from "1005" the quilt stands at "5", and the empty
  // start can no longer be reached.
  for (int step = 1; step <= 1005; ++step) {
    quilt.cellToChange(0, 0) = {std::to_string(step), {}};
    history.record(quilt);
  }
  int undone = 0;
  while (history.undo(quilt)) ++undone;
  EXPECT_EQ(undone, 1000);
  EXPECT_EQ(quilt.cell(0, 0).tile, "5");
}

}  // namespace
}  // namespace qw
