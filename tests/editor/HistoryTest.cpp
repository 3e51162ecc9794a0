#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/History.h"

namespace qw {
namespace {

// A tile with one cell told apart, under a file name.
HistoryPoint point(float cell, const std::string& fileName = "CAVE") {
  HistoryPoint made;
  made.tile(0, 0) = cell;
  made.origin.fileName = fileName;
  return made;
}

float cellOf(const std::optional<HistoryPoint>& reached) {
  return reached ? reached->tile(0, 0) : -1;
}

TEST(History, KeepsTheLastThousandStepsAndStopsAtTheOldest) {
  History history;
  history.start(point(0));
  const int changes = static_cast<int>(History::kMaxSteps) + 5;
  for (int change = 1; change <= changes; ++change)
    history.record(point(static_cast<float>(change)));
  EXPECT_EQ(history.undoableSteps(), History::kMaxSteps);
  HistoryPoint now = point(static_cast<float>(changes));
  for (std::size_t step = 0; step < History::kMaxSteps; ++step) {
    const auto back = history.undo(now);
    ASSERT_TRUE(back) << "step " << step;
    now = *back;
  }
  EXPECT_EQ(now.tile(0, 0), 5) << "the oldest five changes are dropped";
  EXPECT_FALSE(history.undo(now));
  EXPECT_EQ(history.redoableSteps(), History::kMaxSteps);
}

TEST(History, UndoAndRedoAtTheEndsDoNothing) {
  History history;
  history.start(point(0));
  EXPECT_FALSE(history.undo(point(0)));
  EXPECT_FALSE(history.redo(point(0)));
  history.record(point(1));
  EXPECT_FALSE(history.redo(point(1)));
  EXPECT_EQ(cellOf(history.undo(point(1))), 0);
  EXPECT_FALSE(history.undo(point(0)));
  EXPECT_EQ(cellOf(history.redo(point(0))), 1);
  EXPECT_FALSE(history.redo(point(1)));
  EXPECT_EQ(history.undoableSteps(), 1u);
}

TEST(History, ANewChangeAfterUndoingDropsTheRedoSteps) {
  History history;
  history.start(point(0));
  history.record(point(1));
  history.record(point(2));
  EXPECT_EQ(cellOf(history.undo(point(2))), 1);
  history.record(point(3));
  EXPECT_EQ(history.redoableSteps(), 0u);
  EXPECT_FALSE(history.redo(point(3)));
  EXPECT_EQ(cellOf(history.undo(point(3))), 1);
  EXPECT_EQ(cellOf(history.undo(point(1))), 0);
}

TEST(History, AKeyThatLeftTheTileAsItWasIsNoStep) {
  History history;
  history.start(point(0));
  history.record(point(1));
  history.record(point(1));
  EXPECT_EQ(history.undoableSteps(), 1u);
}

// The trace paints between keys: undo first ends that change as a step, so redo brings it back.
TEST(History, AChangeSinceTheLastKeyIsAStepOfItsOwn) {
  History history;
  history.start(point(0));
  history.record(point(1));
  EXPECT_EQ(cellOf(history.undo(point(2))), 1);
  EXPECT_EQ(cellOf(history.redo(point(1))), 2);
}

TEST(History, AStepThatChangedTheFileTakesTheFileBackAndForth) {
  History history;
  HistoryPoint drawn = point(1, "UNTITLED");
  history.start(point(0, "UNTITLED"));
  history.record(drawn);
  HistoryPoint loaded = point(7, "CAVE");
  loaded.origin.file = {"CAVE", "../tiles/CAVE.TSV", std::nullopt};
  loaded.origin.savedTile = loaded.tile;
  history.record(loaded, true);

  const auto beforeLoad = history.undo(loaded);
  ASSERT_TRUE(beforeLoad);
  EXPECT_EQ(beforeLoad->tile(0, 0), 1);
  EXPECT_EQ(beforeLoad->origin.fileName, "UNTITLED");
  EXPECT_EQ(beforeLoad->origin.file, TileOrigin{});
  EXPECT_TRUE(beforeLoad->origin.savedTile == point(0).tile);

  const auto reloaded = history.redo(*beforeLoad);
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(reloaded->origin.fileName, "CAVE");
  EXPECT_EQ(reloaded->origin.file.fileName, "../tiles/CAVE.TSV");
  EXPECT_TRUE(reloaded->origin.savedTile == loaded.tile);
}

// A save-as between two drawings: undoing the drawing before it keeps the new name and the
// saved copy, so the unsaved mark and S still mean the file saved to.
TEST(History, ASaveIsNoStepAndUndoingADrawingKeepsItsFile) {
  History history;
  history.start(point(0, "UNTITLED"));
  history.record(point(1, "UNTITLED"));
  HistoryPoint saved = point(1, "FOO");
  saved.origin.savedTile = saved.tile;
  history.record(saved);
  HistoryPoint drawnAgain = saved;
  drawnAgain.tile(0, 0) = 2;
  history.record(drawnAgain);
  EXPECT_EQ(history.undoableSteps(), 2u);

  for (const float cell : {1.0f, 0.0f}) {
    const auto back = history.undo(drawnAgain);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tile(0, 0), cell);
    EXPECT_EQ(back->origin.fileName, "FOO");
    EXPECT_TRUE(back->origin.savedTile == saved.tile);
    drawnAgain = *back;
  }
}

// A save in the same key as a change of the tile (the trace paints before the key runs): undoing
// the change keeps the file saved to; only a replaced file goes back with its step.
TEST(History, AFileChangedWithoutReplacingTheTileIsNeverTakenBack) {
  History history;
  history.start(point(0, "BRICK"));
  HistoryPoint saved = point(1, "NEW");
  saved.origin.savedTile = saved.tile;
  history.record(saved);
  const auto back = history.undo(saved);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->tile(0, 0), 0);
  EXPECT_EQ(back->origin.fileName, "NEW");
  EXPECT_TRUE(back->origin.savedTile == saved.tile);
}

// A save tells the load before it what the file now holds: redone, the load brings back the
// stamp and the saved copy of that save, not of the read.
TEST(History, ASaveReachesTheStepsOfItsFile) {
  History history;
  history.start(point(0, "UNTITLED"));
  HistoryPoint loaded = point(1);
  loaded.origin.file = {"CAVE", "CAVE.TSV", FileStamp{1, 1, 465, 10}};
  loaded.origin.savedTile = loaded.tile;
  history.record(loaded, true);
  HistoryPoint drawn = loaded;
  drawn.tile(0, 0) = 2;
  history.record(drawn);
  HistoryPoint saved = drawn;
  saved.origin.file.stamp = FileStamp{1, 2, 465, 20};
  saved.origin.savedTile = saved.tile;
  history.record(saved);

  HistoryPoint now = saved;
  for (int undo = 0; undo < 2; ++undo) now = history.undo(now).value();
  EXPECT_EQ(now.origin.fileName, "UNTITLED");
  const auto redone = history.redo(now);
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->tile(0, 0), 1);
  EXPECT_EQ(redone->origin.file.stamp, saved.origin.file.stamp);
  EXPECT_TRUE(redone->origin.savedTile == saved.tile);
}

// L of a file that holds the very tile shown changes only the file, and is still a step.
TEST(History, AReplacedFileIsAStepEvenWithTheSameTile) {
  History history;
  history.start(point(3, "UNTITLED"));
  history.record(point(3, "CAVE"), true);
  EXPECT_EQ(history.undoableSteps(), 1u);
  const auto back = history.undo(point(3, "CAVE"));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->origin.fileName, "UNTITLED");
  history.record(*back, true);
  EXPECT_EQ(history.redoableSteps(), 1u) << "the same file again is no step";
}

}  // namespace
}  // namespace qw
