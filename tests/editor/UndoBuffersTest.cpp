/*
 * Covers the two ways back to an earlier tile: the buffer filled by F2 and restored by F3, and the
 * automatic snapshot restored by F5. Tests change the tile directly between key presses, so these
 * edits take no snapshot of their own.
 */
#include <gtest/gtest.h>

#include "editor/UndoBuffers.h"
#include "support/EditorHarness.h"

namespace qw {
namespace {

using testing::EditorHarness;

TEST(ManualBuffer, F3RestoresTheBufferedTileAsOftenAsAsked) {
  EditorHarness harness;
  harness.state().Tile(4, 4) = 12;
  harness.press(keys::kF2);
  harness.state().Tile(4, 4) = 99;
  harness.state().Tile(0, 0) = 5;
  harness.press(keys::kF3);
  EXPECT_EQ(harness.state().Tile(4, 4), 12);
  EXPECT_EQ(harness.state().Tile(0, 0), 0);
  // A second change and F3 show that restoring does not use up the buffer.
  harness.state().Tile(4, 4) = 1;
  harness.press(keys::kF3);
  EXPECT_EQ(harness.state().Tile(4, 4), 12);
}

TEST(ManualBuffer, AnAllBlackBufferRestoresNothing) {
  EditorHarness harness;
  harness.press(keys::kF3);
  EXPECT_EQ(harness.state().Tile.sum(), 0);
  // Buffering a black tile on purpose counts as an empty buffer too: the 7 set next survives F3.
  harness.press(keys::kF2);
  harness.state().Tile(1, 1) = 7;
  harness.press(keys::kF3);
  EXPECT_EQ(harness.state().Tile(1, 1), 7);
}

TEST(AutoUndo, F5RestoresTheTileOfTheLastSnapshotAndHasNoRedo) {
  EditorHarness harness;
  harness.state().Tile(2, 2) = 8;
  snapshotTile(harness.editor);
  harness.state().Tile(2, 2) = 9;
  harness.press(keys::kF5);
  EXPECT_EQ(harness.state().Tile(2, 2), 8);
  harness.press(keys::kF5);
  EXPECT_EQ(harness.state().Tile(2, 2), 8);
}

TEST(AutoUndo, BeforeAnySnapshotF5GivesABlackTile) {
  EditorHarness harness;
  harness.state().Tile(2, 2) = 8;
  harness.press(keys::kF5);
  EXPECT_EQ(harness.state().Tile.sum(), 0);
}

TEST(AutoUndo, KeepsAPixelSetBeforeTheEyedroppersSnapshot) {
  EditorHarness harness;
  harness.press(" ");
  // The snapshot taken here already holds the 15 that the blank set at (0,0), so F5 keeps that and
  // loses just the later 3.
  harness.press("D");
  harness.state().Tile(5, 5) = 3;
  harness.press(keys::kF5);
  EXPECT_EQ(harness.state().Tile(0, 0), 15);
  EXPECT_EQ(harness.state().Tile(5, 5), 0);
}

}  // namespace
}  // namespace qw
