/*
 * Redraws the editor from a prepared EditorState and checks the result pixel by pixel: palette,
 * magnified grid, preview, thumbnails, picker marker and status texts. A redraw paints over what
 * the screen already holds, so several tests redraw twice on one harness to see what is replaced
 * and what stays. It can also change the state, since negative tile cells are set to 0. The last
 * test takes the same picture through whole program runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cli/Application.h"
#include "editor/EditorScreen.h"
#include "support/EditorHarness.h"
#include "support/PngReadBack.h"
#include "support/ScreenChecks.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::countPixels;
using testing::EditorHarness;
using testing::textShows;

TEST(RedrawEditor, EveryPaletteCellShowsItsOwnColourWhereThePickerReadsIt) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  for (int colour = 0; colour < 256; ++colour) {
    // The palette has 63 cells to a row, 5 pixels apart, in four rows from y 160; colours 252 to
    // 255 stand alone in a fifth row at y 180. Colour 67 is at (20, 165), colour 253 at (5, 180).
    const int x = colour < 252 ? 5 * (colour % 63) : 5 * (colour - 252);
    const int y = colour < 252 ? 160 + 5 * (colour / 63) : 180;
    if (colour == 21) continue;  // the line colour: its cell looks empty
    // The inside of a cell, without its lines, is 4 x 4 = 16 pixels.
    EXPECT_EQ(countPixels(harness.screen(), x + 1, y + 1, x + 4, y + 4, colour), 16) << colour;
  }
  EXPECT_EQ(countPixels(harness.screen(), 1, 161, 4, 164, 0), 16);
}

TEST(RedrawEditor, CellsAreDrawnMagnifiedAndInThePreview) {
  EditorHarness harness;
  // Two opposite corners in different colours reveal swapped indices: the first index is the
  // column, the second the row. Tile(0, 14) is magnified from (86, 11 + 5 * 14 = 81) and previewed
  // at (201, 61 + 14 = 75).
  harness.state().Tile(0, 14) = 9;
  harness.state().Tile(14, 0) = 12;
  redrawEditor(harness.editor);
  const Screen& screen = harness.screen();
  EXPECT_EQ(countPixels(screen, 86, 81, 89, 84, 9), 16);
  EXPECT_EQ(screen.readPixel(201, 75), 9);
  EXPECT_EQ(countPixels(screen, 156, 11, 159, 14, 12), 16);
  EXPECT_EQ(screen.readPixel(215, 61), 12);
  EXPECT_EQ(screen.readPixel(85, 10), 21);   // grid outline in the background colour
  EXPECT_EQ(screen.readPixel(90, 40), 21);   // a grid line
  EXPECT_EQ(screen.readPixel(198, 58), 21);  // preview frame
}

struct OutOfRangeCell {
  float value;
  int magnifiedColour;
  // Differs from the magnified colour only for -1: the box fill takes -1 as the text colour, 15,
  // while the single preview pixel gets its low eight bits, 255.
  int previewColour;
  // The clamp to 0 comes after the drawing, so the redraw that corrects a negative cell still
  // shows the old value. Values above 255 stay in the tile as they are.
  float valueAfter;
};

class RedrawOutOfRangeCell : public ::testing::TestWithParam<OutOfRangeCell> {};

TEST_P(RedrawOutOfRangeCell, IsDrawnWithItsLowBitsAndOnlyNegativesAreClamped) {
  const OutOfRangeCell cell = GetParam();
  EditorHarness harness;
  harness.state().Tile(3, 4) = cell.value;
  redrawEditor(harness.editor);
  // Cell (3, 4) starts at x 86 + 5 * 3 = 101 and y 11 + 5 * 4 = 31; its preview pixel is (201 + 3,
  // 61 + 4).
  EXPECT_EQ(countPixels(harness.screen(), 101, 31, 104, 34, cell.magnifiedColour), 16);
  EXPECT_EQ(harness.screen().readPixel(204, 65), cell.previewColour);
  EXPECT_EQ(harness.state().Tile(3, 4), cell.valueAfter);
}

INSTANTIATE_TEST_SUITE_P(Values, RedrawOutOfRangeCell,
                         ::testing::Values(OutOfRangeCell{-1, 15, 255, 0},
                                           OutOfRangeCell{256, 0, 0, 256},
                                           OutOfRangeCell{300, 44, 44, 300}));

TEST(RedrawEditor, ANegativeCellShowsBlackFromTheSecondRedrawOn) {
  EditorHarness harness;
  harness.state().Tile(0, 0) = -1;
  redrawEditor(harness.editor);
  // The first redraw left 0 in the tile, and this one draws that 0.
  redrawEditor(harness.editor);
  EXPECT_EQ(countPixels(harness.screen(), 86, 11, 89, 14, 0), 16);
}

// A buffer counts as empty when all its cells are 0. The thumbnail shows one pixel per cell from
// (250, 60), so BufferTile(2, 3) appears at (252, 63), inside a frame whose corner is (248, 58).
TEST(RedrawEditor, UndoThumbnailAppearsOnlyForANonEmptyBuffer) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  EXPECT_FALSE(textShows(harness.screen(), 7, 30, "UNDO TO:", 15));
  EXPECT_EQ(countPixels(harness.screen(), 248, 58, 266, 76, 0), 19 * 19);

  harness.state().BufferTile(2, 3) = 40;
  redrawEditor(harness.editor);
  EXPECT_TRUE(textShows(harness.screen(), 7, 30, "UNDO TO:", 15));
  EXPECT_EQ(harness.screen().readPixel(252, 63), 40);
  EXPECT_EQ(harness.screen().readPixel(248, 58), 21);
}

// The redraw never erases the thumbnail itself: after F2 on a black tile the old one stays.
TEST(RedrawEditor, AnEmptiedBufferLeavesTheOldThumbnailUntilTheScreenIsCleared) {
  EditorHarness harness;
  harness.state().BufferTile(2, 3) = 40;
  redrawEditor(harness.editor);
  harness.state().BufferTile.fill(0);
  redrawEditor(harness.editor);
  EXPECT_TRUE(textShows(harness.screen(), 7, 30, "UNDO TO:", 15));
  EXPECT_EQ(harness.screen().readPixel(252, 63), 40);

  // On a cleared screen the empty buffer adds neither text nor frame, so the area stays black.
  harness.screen().clearScreen();
  redrawEditor(harness.editor);
  EXPECT_FALSE(textShows(harness.screen(), 7, 30, "UNDO TO:", 15));
  EXPECT_EQ(countPixels(harness.screen(), 248, 58, 266, 76, 0), 19 * 19);
}

TEST(RedrawEditor, ClipboardThumbnailIsFramedOnlyWhenItHoldsColour) {
  EditorHarness harness;
  redrawEditor(harness.editor);
  EXPECT_EQ(countPixels(harness.screen(), 28, 48, 47, 67, 0), 20 * 20);

  harness.state().Clipboard = ClipboardGrid(14, 14);
  // ClipW and ClipH are the last indices, not the counts: 14 stands for 15 columns, which is why
  // the loops run up to and including 14.
  harness.state().ClipW = 14;
  harness.state().ClipH = 14;
  for (int i = 0; i <= 14; ++i) {
    for (int j = 0; j <= 14; ++j) harness.state().Clipboard(i, j) = 50;
  }
  redrawEditor(harness.editor);
  EXPECT_EQ(countPixels(harness.screen(), 30, 50, 44, 64, 50), 15 * 15);
  // The last cell is drawn at (44, 64); the frame's corner lies two pixels further out, and the
  // pixel beyond it stays black.
  EXPECT_EQ(harness.screen().readPixel(46, 66), 21);
  EXPECT_EQ(harness.screen().readPixel(47, 67), 0);
}

TEST(RedrawEditor, PickerMarkerSurroundsItsCell) {
  EditorHarness harness;
  harness.state().PickerX = 20;
  harness.state().PickerY = 165;
  redrawEditor(harness.editor);
  // The outline of a 6 x 6 box has 4 * 5 = 20 pixels. The cell inside is colour 67, so it adds
  // nothing to the count of colour 4.
  EXPECT_EQ(countPixels(harness.screen(), 20, 165, 25, 170, 4), 20);
  EXPECT_EQ(harness.screen().readPixel(0, 160), 21);
}

TEST(RedrawEditor, StatusLineShowsPositionColourTraceAndName) {
  EditorHarness harness;
  harness.state().CurCol = 40;
  harness.state().TraceOn = 1;
  harness.state().FileName = "CAVE";
  redrawEditor(harness.editor);
  const Screen& screen = harness.screen();
  EXPECT_TRUE(textShows(screen, 1, 1, "X: 1 Y: 1    ", 15));
  // The colour readout is printed in the current colour itself, so the text colour has to be put
  // back to 15 afterwards, as checked below.
  EXPECT_TRUE(textShows(screen, 1, 24, "CURCOL: 40 ", 40));
  EXPECT_TRUE(textShows(screen, 2, 1, "TRACE", 15));
  EXPECT_TRUE(textShows(screen, 5, 1, "CAVE", 15));
  EXPECT_EQ(screen.textColour(), 15);

  harness.state().TraceOn = 0;
  redrawEditor(harness.editor);
  // The screen is not cleared in between, so the redraw itself must overwrite the old word with
  // five blanks.
  EXPECT_TRUE(textShows(screen, 2, 1, "     ", 15));
}

// The ten columns left of the grid hold the name; a longer one (this one would even wrap onto
// the next row) shows only as much as fits, and the rest of the screen is as for a name that
// fits exactly.
TEST(RedrawEditor, ANameLongerThanItsFieldIsCutBeforeTheGrid) {
  EditorHarness fitting;
  fitting.state().FileName = "ABCDEFGHIJ";
  redrawEditor(fitting.editor);
  EditorHarness tooLong;
  tooLong.state().FileName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij";
  redrawEditor(tooLong.editor);
  // Printing the status line again over the finished redraw must not bring back the part of the
  // name that was cut.
  printStatusLine(tooLong.editor, CurColEnding::TwoBlanks);
  EXPECT_TRUE(textShows(tooLong.screen(), 5, 1, "ABCDEFGHIJ", 15));
  EXPECT_TRUE(std::ranges::equal(tooLong.screen().pixels(), fitting.screen().pixels()));
  // The cut concerns the display only; the state keeps the whole name.
  EXPECT_EQ(tooLong.state().FileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghij");
}

// The same through the program: a tile opened under a long name.
TEST(RedrawEditor, ShotOfATileWithALongNameEqualsTheShotOfItsCutName) {
  testing::TempFolder folder;
  std::string tile;
  for (int j = 0; j < 15; ++j) tile += "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n";
  folder.write("LONGTILENAMEBEYONDTHEGRID.TSV", tile);
  // Both files hold the same tile and their names share the first ten letters, so the shots may
  // not differ anywhere.
  folder.write("LONGTILENA.TSV", tile);
  ASSERT_EQ(runHeadless(folder.path(), " <shot:long.png>", "longtilenamebeyondthegrid"), 0);
  ASSERT_EQ(runHeadless(folder.path(), " <shot:cut.png>", "longtilena"), 0);
  const testing::DecodedPng shot = testing::readPng(folder / "long.png");
  // Without the size check two empty pictures would pass as equal.
  ASSERT_EQ(shot.pixels.size(), 320u * 200u);
  EXPECT_TRUE(shot.pixels == testing::readPng(folder / "cut.png").pixels);
}

}  // namespace
}  // namespace qw
