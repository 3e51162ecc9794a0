/*
 * Checks the 320 by 200 picture, the palette and the text page that Screen keeps, along with the
 * cell font. The tests draw through Screen's public calls and then read back single pixels, the
 * whole picture, the character cells or the set of points that inkedPixels gathers. They rely on a
 * new Screen being black, in graphics mode, with the default palette and text colour 15. Drawing
 * is expected to clip at the edges, while malformed requests must fail, which failureOf turns into
 * a code to compare: 5 for these, 0 for success. No Screen is shared between tests, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Failure.h"
#include "platform/Screen.h"
#include "support/FailureCodes.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::failureOf;
using testing::inkedPixels;
using testing::Point;
using testing::PointSet;

// Both corners are included, so rectangle(3, 4, 7, 4) holds five points. The corners are not
// sorted: left beyond right, or top beyond bottom, gives an empty set.
PointSet rectangle(int left, int top, int right, int bottom) {
  PointSet points;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) points.insert({x, y});
  }
  return points;
}

// The palette.

TEST(DefaultPalette, HoldsTheKnownEntriesOfTheStandardVgaPalette) {
  // Components run from 0 to 63, not to 255. The samples cover the first sixteen colours, the
  // greys from 16 to 31 and the hue rings from 32 on; index 128, for example, is 32 + 4 * 24, the
  // start of the fifth ring.
  const std::vector<std::pair<int, PaletteEntry>> known = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}},   {15, {63, 63, 63}},  {16, {0, 0, 0}},    {23, {24, 24, 24}},
      {31, {63, 63, 63}},  {32, {0, 0, 63}},    {33, {16, 0, 63}},  {36, {63, 0, 63}},
      {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}},  {80, {45, 45, 63}}, {104, {0, 0, 28}},
      {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},
      {224, {11, 11, 16}}, {247, {11, 12, 16}}, {34, {31, 0, 63}},  {42, {63, 31, 0}},
      {102, {45, 54, 63}}, {112, {28, 0, 0}},   {188, {16, 16, 0}}, {230, {16, 11, 13}},
  };
  for (const auto& [index, entry] : known) {
    const PaletteEntry actual = defaultPalette()[index];
    EXPECT_EQ(actual, entry) << "entry " << index << " is " << int(actual.red) << ","
                             << int(actual.green) << "," << int(actual.blue);
  }
  // Nine rings of 24 end at 32 + 9 * 24 = 248, so these last eight entries belong to no ring.
  for (int index = 248; index < 256; ++index) {
    EXPECT_EQ(defaultPalette()[index], PaletteEntry{}) << "entry " << index;
  }
}

// Each of the nine hue rings steps one component at a time and closes back on its start.
TEST(DefaultPalette, HueRingsChangeOneComponentPerStep) {
  const Palette& palette = defaultPalette();
  for (int ring = 0; ring < 9; ++ring) {
    const int first = 32 + 24 * ring;
    for (int hue = 0; hue < 24; ++hue) {
      const PaletteEntry& a = palette[first + hue];
      // The modulo joins the last hue to the first: in ring 0, entry 55 (0, 16, 63) is compared
      // with entry 32 (0, 0, 63), and only green differs.
      const PaletteEntry& b = palette[first + (hue + 1) % 24];
      const int changed = (a.red != b.red) + (a.green != b.green) + (a.blue != b.blue);
      EXPECT_EQ(changed, 1) << "ring " << ring << " hue " << hue;
    }
  }
}

TEST(ScreenPalette, EntriesAreSetAndResetByResetAndGraphicsMode) {
  Screen screen;
  screen.setPaletteEntry(3, 1, 2, 63);
  EXPECT_EQ(screen.palette()[3], (PaletteEntry{1, 2, 63}));
  screen.resetPalette();
  EXPECT_EQ(screen.palette(), defaultPalette());

  // The default for entry 200 is not black, so this change is visible and the mode call has
  // something to undo. The screen is already in graphics mode here; setting the mode again must
  // still restore the palette.
  screen.setPaletteEntry(200, 0, 0, 0);
  screen.setGraphicsMode();
  EXPECT_EQ(screen.palette(), defaultPalette());
}

TEST(ScreenPalette, OutOfRangeEntriesFailWithCode5) {
  // Each row has one bad argument, so a missing check on the index or on a component shows by
  // itself.
  const std::vector<std::vector<int>> bad = {
      {-1, 0, 0, 0}, {256, 0, 0, 0}, {0, 64, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 64}};
  for (const auto& args : bad) {
    Screen screen;
    EXPECT_EQ(failureOf([&] { screen.setPaletteEntry(args[0], args[1], args[2], args[3]); }), 5)
        << args[0] << " " << args[1] << " " << args[2] << " " << args[3];
    // A refused call must leave no partial change behind, so the arguments have to be checked
    // before anything is stored.
    EXPECT_EQ(screen.palette(), defaultPalette());
  }
}

// Pixels, lines, boxes.

TEST(ScreenPixels, PlotTakesTheLowEightBitsAndIgnoresPointsOffTheScreen) {
  Screen screen;
  // The colour is taken modulo 256: 300 becomes 44, -1 becomes 255 and 256 becomes 0.
  screen.plotPixel(0, 0, 300);
  screen.plotPixel(319, 199, -1);
  screen.plotPixel(5, 5, 256);
  EXPECT_EQ(screen.readPixel(0, 0), 44);
  EXPECT_EQ(screen.readPixel(319, 199), 255);  // -1 is the text colour only for lines and boxes
  EXPECT_EQ(screen.readPixel(5, 5), 0);

  const auto before = inkedPixels(screen);
  // Each point is one step outside a different edge. Checking only the offset into the picture
  // would not do: (320, 0) would then land on (0, 1), which the comparison of all inked points
  // below would catch.
  for (const auto& [x, y] : std::vector<Point>{{-1, 0}, {320, 0}, {0, -1}, {0, 200}}) {
    screen.plotPixel(x, y, 9);
    EXPECT_EQ(screen.readPixel(x, y), 0);
  }
  EXPECT_EQ(inkedPixels(screen), before);
}

// A line from (x1, y1) to (x2, y2) with the points it should leave on the screen; the parts that
// fall outside are not listed.
struct LineCase {
  int x1, y1, x2, y2;
  PointSet expected;
};

TEST(ScreenLines, DrawInclusiveEndsInEitherOrderAndOnlyTheirOnScreenPart) {
  // The first two cases are one line drawn from either end. The line two million pixels long must
  // still come out as exactly the 320 pixels of its row, and the last two never touch the screen,
  // so nothing may be drawn for them.
  const std::vector<LineCase> cases = {
      {3, 4, 7, 4, rectangle(3, 4, 7, 4)},
      {7, 4, 3, 4, rectangle(3, 4, 7, 4)},
      {5, 9, 5, 2, rectangle(5, 2, 5, 9)},
      {2, 2, 2, 2, {{2, 2}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
      {-10, 5, 4, 5, rectangle(0, 5, 4, 5)},
      {315, 198, 330, 198, rectangle(315, 198, 319, 198)},
      {10, -50, 10, 2, rectangle(10, 0, 10, 2)},
      {-4, -4, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {-1000000, 100, 1000000, 100, rectangle(0, 100, 319, 100)},
      {-5, -5, -1, -1, {}},
      {400, 10, 500, 20, {}},
  };
  for (const auto& line : cases) {
    Screen screen;
    screen.drawLine(line.x1, line.y1, line.x2, line.y2, 7);
    EXPECT_EQ(inkedPixels(screen), line.expected)
        << "(" << line.x1 << "," << line.y1 << ")-(" << line.x2 << "," << line.y2 << ")";
  }
}

// Any slope: one pixel per step of the longer axis, each the nearest to the true line.
TEST(ScreenLines, SlopedLinesAreBresenhamLines) {
  // The ends cover shallow and steep slopes and several directions, with one line given both ways
  // round. All lie on the screen, so clipping cannot lower the pixel counts checked below.
  const std::vector<std::vector<int>> ends = {
      {0, 0, 10, 3}, {10, 3, 0, 0}, {20, 40, 23, 10}, {100, 100, 37, 80}, {5, 190, 300, 2}};
  for (const auto& e : ends) {
    Screen screen;
    screen.drawLine(e[0], e[1], e[2], e[3], 1);
    const PointSet drawn = inkedPixels(screen);
    const int dx = e[2] - e[0];
    const int dy = e[3] - e[1];
    // The longer axis decides the number of pixels: from (20, 40) to (23, 10) dx is 3 and dy is
    // -30, which makes 30 steps and 31 pixels.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(steps + 1));
    EXPECT_TRUE(drawn.count({e[0], e[1]}) && drawn.count({e[2], e[3]}));
    for (const auto& [x, y] : drawn) {
      // Distance from the ideal line, measured along the shorter axis.
      const double t = std::abs(dx) >= std::abs(dy) ? double(x - e[0]) / dx : double(y - e[1]) / dy;
      const double off = std::abs(dx) >= std::abs(dy) ? std::abs(y - (e[1] + t * dy))
                                                      : std::abs(x - (e[0] + t * dx));
      // Exactly 0.5 is allowed because a tie may go either way: on the line from (0, 0) to (10, 3)
      // the true y at x = 5 is 1.5, so both 1 and 2 pass.
      EXPECT_LE(off, 0.5) << "pixel (" << x << "," << y << ") of line " << e[0] << "," << e[1]
                          << "-" << e[2] << "," << e[3];
    }
  }
}

TEST(ScreenLines, ColourMinusOneIsTheTextColourAndOthersUseTheirLowEightBits) {
  Screen screen;
  screen.setTextColour(12);
  // Each shape is a single pixel at an even x, so that case i can be read back at x = 2 * i. Only
  // -1 stands for the text colour: -2 becomes 254 by its low eight bits, as 300 becomes 44 and 511
  // becomes 255.
  screen.drawLine(0, 0, 0, 0, -1);
  screen.drawBox(2, 0, 2, 0, -1);
  screen.fillBox(4, 0, 4, 0, -1);
  screen.drawLine(6, 0, 6, 0, 300);
  screen.drawBox(8, 0, 8, 0, -2);
  screen.fillBox(10, 0, 10, 0, 511);
  const std::vector<int> expected = {12, 12, 12, 44, 254, 255};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(screen.readPixel(static_cast<int>(2 * i), 0), expected[i]) << "case " << i;
  }
}

TEST(ScreenLines, PatternDrawsWhereItsBitsAreOneStartingAtBit15) {
  struct PatternCase {
    std::uint16_t pattern;
    PointSet expected;
  };
  // 21845 is 0x5555, whose bit 15 is 0, so drawing starts at the second pixel and takes every
  // other one. The pattern repeats after 16 pixels: 0x8000 marks x = 0 and x = 16, while the next
  // pixel for 0x0001 would be x = 31, past the end of this line.
  const std::vector<PatternCase> cases = {
      {21845,
       {{1, 0}, {3, 0}, {5, 0}, {7, 0}, {9, 0}, {11, 0}, {13, 0}, {15, 0}, {17, 0}, {19, 0}}},
      {0x8000, {{0, 0}, {16, 0}}},
      {0x0001, {{15, 0}}},
      {0xF000, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}}},
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.drawLine(0, 0, 19, 0, 3, c.pattern);
    EXPECT_EQ(inkedPixels(screen), c.expected) << "pattern " << c.pattern;
  }
  // The pattern counts from the first end, even when that end lies off the screen.
  Screen screen;
  // The pixel at x = -1 uses up bit 15 although it is not visible. So x = 0 takes bit 14 and is
  // drawn, x = 1 takes bit 13 and is not, and x = 2 is drawn again.
  screen.drawLine(-1, 0, 3, 0, 3, 21845);
  EXPECT_EQ(inkedPixels(screen), (PointSet{{0, 0}, {2, 0}}));
}

TEST(ScreenBoxes, OutlineTakesInclusiveCornersInEitherOrder) {
  // Three ways to name the same box, the last one by its top right and bottom left corners.
  for (const auto& c : std::vector<std::vector<int>>{{2, 3, 6, 8}, {6, 8, 2, 3}, {6, 3, 2, 8}}) {
    Screen screen;
    screen.drawBox(c[0], c[1], c[2], c[3], 5);
    PointSet expected = rectangle(2, 3, 6, 8);
    // Taking the 3 by 4 interior out of the 5 by 6 rectangle leaves the 18 pixels of the outline.
    for (const auto& inside : rectangle(3, 4, 5, 7)) expected.erase(inside);
    EXPECT_EQ(inkedPixels(screen), expected);
  }
  Screen clipped;
  // The top and left sides lie off the screen and must vanish rather than move to its edge. Only
  // the visible parts of the right side (x = 2) and the bottom side (y = 2) remain.
  clipped.drawBox(-3, -3, 2, 2, 5);
  EXPECT_EQ(inkedPixels(clipped), (PointSet{{2, 0}, {2, 1}, {2, 2}, {0, 2}, {1, 2}}));
}

// The pattern runs on round the corners, clockwise from the top left.
TEST(ScreenBoxes, PatternContinuesFromOneSideToTheNext) {
  Screen screen;
  // The outline has 12 pixels, with each corner counted once, starting at (0, 0) even though the
  // corners are given in reverse. The pattern draws the odd steps: step 3 is the corner (3, 0),
  // step 5 is (3, 2) and step 11 is (0, 1), just below the start.
  screen.drawBox(3, 3, 0, 0, 4, 21845);
  EXPECT_EQ(inkedPixels(screen), (PointSet{{1, 0}, {3, 0}, {3, 2}, {2, 3}, {0, 3}, {0, 1}}));

  // Drawn again in the line colour, a dashed box leaves the lines under it as they were.
  Screen grid;
  // The grid lines are 5 apart, so the sides of the dashed box below, at x = 90 and 110 and y = 15
  // and 40, run exactly along them.
  grid.drawBox(85, 10, 160, 85, 21);
  for (int x = 85; x <= 160; x += 5) grid.drawLine(x, 10, x, 85, 21);
  for (int y = 10; y <= 85; y += 5) grid.drawLine(85, y, 160, y, 21);
  // A copy is needed because the drawing goes on in the same picture.
  const std::vector<std::uint8_t> before(grid.pixels().begin(), grid.pixels().end());
  grid.drawBox(90, 15, 110, 40, 4, 21845);
  // Shows that the first dashed box did change pixels; otherwise the comparison at the end would
  // prove nothing.
  EXPECT_NE(grid.readPixel(91, 15), 21);
  // The same corners and pattern pick the same pixels, and all of them held 21 before.
  grid.drawBox(90, 15, 110, 40, 21, 21845);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), grid.pixels().begin()));
}

TEST(ScreenBoxes, FillCoversInclusiveCornersAndClipsAtTheEdges) {
  Screen screen;
  screen.fillBox(6, 8, 2, 3, 9);
  EXPECT_EQ(inkedPixels(screen), rectangle(2, 3, 6, 8));

  Screen clipped;
  clipped.fillBox(310, 190, 400, 250, 9);
  // This box ends at x = -1, wholly to the left of the screen, and must not leave a column at x =
  // 0.
  clipped.fillBox(-20, -20, -1, 5, 9);
  EXPECT_EQ(inkedPixels(clipped), rectangle(310, 190, 319, 199));
}

// Flood fill.

TEST(ScreenFloodFill, FillsTheRegionUpToTheBorderColour) {
  Screen screen;
  screen.fillBox(50, 50, 60, 60, 7);  // pixels of another colour inside are filled over
  screen.drawBox(40, 40, 70, 70, 21);
  screen.floodFill(45, 45, 3, 21);
  // Fill and border together cover the full box: 40 to 70 is 31 pixels each way. One pixel more
  // would mean a leak.
  EXPECT_EQ(inkedPixels(screen).size(), std::size_t{31 * 31});
  for (const auto& [x, y] : rectangle(41, 41, 69, 69)) ASSERT_EQ(screen.readPixel(x, y), 3);
  EXPECT_EQ(screen.readPixel(40, 40), 21);
  EXPECT_EQ(screen.readPixel(39, 45), 0);
}

TEST(ScreenFloodFill, FillsRegionsThatAlreadyHoldTheFillColour) {
  Screen screen;
  screen.drawBox(0, 0, 20, 20, 21);
  // Rows 1 to 10 already hold colour 3, while rows 11 to 19 are still black. A fill that took its
  // own colour as a sign of pixels already visited would stop at once and leave the lower part
  // black.
  screen.fillBox(1, 1, 19, 10, 3);
  screen.floodFill(5, 5, 3, 21);  // starts on the fill colour, must still reach the rest
  for (const auto& [x, y] : rectangle(1, 1, 19, 19)) ASSERT_EQ(screen.readPixel(x, y), 3);
  EXPECT_EQ(screen.readPixel(21, 5), 0);
}

TEST(ScreenFloodFill, FollowsWindingRegionsButNotDiagonalGaps) {
  Screen screen;
  // A comb: the region winds down and up between the teeth.
  screen.drawBox(0, 0, 40, 20, 21);
  for (int x = 4; x < 40; x += 8) screen.drawLine(x, 1, x, 16, 21);
  // The teeth from the top end at row 16 and leave a gap at the bottom; these start at row 4 and
  // leave a gap at the top. The fill must therefore go down and up in turn to get from (1, 1) to
  // (39, 19).
  for (int x = 8; x < 40; x += 8) screen.drawLine(x, 4, x, 19, 21);
  // A closed diamond next to it: its edge pixels touch only corner to corner.
  for (int i = 0; i <= 4; ++i) {
    // The four sides meet at (60, 5), (64, 9), (60, 13) and (56, 9), around the centre (60, 9).
    screen.plotPixel(60 + i, 5 + i, 21);
    screen.plotPixel(60 - i, 5 + i, 21);
    screen.plotPixel(60 + i, 13 - i, 21);
    screen.plotPixel(60 - i, 13 - i, 21);
  }
  screen.floodFill(1, 1, 9, 21);
  EXPECT_EQ(screen.readPixel(39, 19), 9);
  EXPECT_EQ(screen.readPixel(41, 5), 0);

  // A fill that also stepped diagonally would slip out between the edge pixels. The reads below
  // take two points inside the diamond and two just outside it.
  screen.floodFill(60, 9, 8, 21);
  EXPECT_EQ(screen.readPixel(60, 6), 8);
  EXPECT_EQ(screen.readPixel(58, 9), 8);
  EXPECT_EQ(screen.readPixel(60, 4), 0);
  EXPECT_EQ(screen.readPixel(55, 9), 0);
}

TEST(ScreenFloodFill, FillsEachPaletteStripCellExactly) {
  Screen screen;
  for (int y = 160; y <= 180; y += 5) screen.drawLine(0, y, 315, y, 21);
  for (int x = 0; x <= 315; x += 5) screen.drawLine(x, 160, x, 180, 21);
  int colour = 0;
  // There are 4 rows of 63 cells, so the colours run from 0 to 251. One cell gets 21, the border
  // colour itself, which must not disturb the cells around it.
  for (int y = 160; y <= 175; y += 5) {
    for (int x = 0; x <= 310; x += 5) screen.floodFill(x + 1, y + 1, colour++, 21);
  }
  // Checking starts only after all the cells are filled, so a later fill that spilled into an
  // earlier cell is noticed. The loops must visit the cells in the same order as above for the
  // colours to match.
  colour = 0;
  for (int y = 160; y <= 175; y += 5) {
    for (int x = 0; x <= 310; x += 5) {
      int inCell = 0;
      for (const auto& [px, py] : rectangle(x + 1, y + 1, x + 4, y + 4))
        inCell += screen.readPixel(px, py) == colour;
      // The lines are 5 apart and take one pixel each, which leaves 4 by 4 pixels inside a cell.
      ASSERT_EQ(inCell, 16) << "cell of colour " << colour;
      ++colour;
    }
  }
  EXPECT_EQ(screen.readPixel(100, 150), 0);
}

TEST(ScreenFloodFill, WholeScreenStartsOnBorderAndOffScreenPoints) {
  Screen screen;
  screen.floodFill(160, 100, 300, 21);  // no border anywhere: the whole screen, colour 44
  EXPECT_TRUE(std::all_of(screen.pixels().begin(), screen.pixels().end(),
                          [](std::uint8_t p) { return p == 44; }));

  Screen onBorder;
  onBorder.drawBox(0, 0, 10, 10, 277);  // border given as 21 + 256
  // None of the three fills may change anything: the first starts on the border itself, the others
  // just off the left and bottom edges. The 40 pixels counted below are the outline alone, 11 * 11
  // - 9 * 9.
  onBorder.floodFill(0, 5, 3, 21);
  onBorder.floodFill(-1, 5, 3, 21);
  onBorder.floodFill(5, 200, 3, 21);
  EXPECT_EQ(inkedPixels(onBorder).size(), std::size_t{40});
  EXPECT_EQ(onBorder.readPixel(5, 5), 0);
}

// Blocks.

TEST(ScreenBlocks, CaptureAndPutRoundTripReplacingPixels) {
  Screen screen;
  for (int y = 0; y < 15; ++y) {
    // Each pixel of the block gets its own colour, from 0 to 238, so swapped or shifted rows and
    // columns would show.
    for (int x = 0; x < 15; ++x) screen.plotPixel(x, y, 16 * y + x);
  }
  // The corners are given in reverse; the block must still start with the top left pixel.
  const PixelBlock block = screen.captureBlock(14, 14, 0, 0);
  EXPECT_EQ(block.width, 15);
  EXPECT_EQ(block.height, 15);
  // 250 does not occur in the block. The block's first pixel is 0 and must replace the 250 under
  // it, so colour 0 is not treated as transparent.
  screen.fillBox(100, 100, 120, 120, 250);
  screen.putBlock(100, 100, block);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) ASSERT_EQ(screen.readPixel(100 + x, 100 + y), 16 * y + x);
  }
  EXPECT_EQ(screen.readPixel(115, 100), 250);
}

TEST(ScreenBlocks, PutClipsAtTheScreenEdges) {
  Screen source;
  source.fillBox(0, 0, 14, 14, 6);
  const PixelBlock block = source.captureBlock(0, 0, 14, 14);

  Screen screen;
  // Of the 15 by 15 block, 10 columns and 5 rows fit here. The next call leaves its last 5 columns
  // and 3 rows visible at the top left, and the two after that lie just outside the screen.
  screen.putBlock(310, 195, block);
  screen.putBlock(-10, -12, block);
  screen.putBlock(320, 0, block);
  screen.putBlock(0, -15, block);
  PointSet expected = rectangle(310, 195, 319, 199);
  expected.merge(rectangle(0, 0, 4, 2));
  EXPECT_EQ(inkedPixels(screen), expected);
}

// Capturing does not clip as putting does: the whole area must lie on the screen. A block must
// also hold width times height pixels, here 16 and not 3, and a full picture is 320 * 200 = 64000
// bytes, one more than is given.
TEST(ScreenBlocks, MalformedRequestsFailWithCode5) {
  Screen screen;
  EXPECT_EQ(failureOf([&] { screen.captureBlock(-1, 0, 14, 14); }), 5);
  EXPECT_EQ(failureOf([&] { screen.captureBlock(0, 0, 320, 14); }), 5);
  EXPECT_EQ(failureOf([&] { screen.putBlock(0, 0, PixelBlock{4, 4, {1, 2, 3}}); }), 5);
  EXPECT_EQ(failureOf([&] { screen.setPixels(std::vector<std::uint8_t>(63999)); }), 5);
}

// Text cells.

TEST(ScreenText, PrintDrawsWholeCellsInTheTextColourAndBlanksErase) {
  Screen screen;
  // The coloured ground shows that a cell is painted whole: glyph bits that are 0 must turn the 9
  // into 0, and the pixels beside the cell must keep it.
  screen.fillBox(0, 0, 319, 15, 9);
  screen.setTextColour(14);
  screen.locateText(2, 3);
  screen.printText("A", false);
  const auto& glyph = cellGlyph('A');
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Rows and columns count from 1, so row 2, column 3 starts at x = 16, y = 8. Bit 7 of a
      // glyph byte is the leftmost pixel.
      ASSERT_EQ(screen.readPixel(16 + x, 8 + y), (glyph[y] >> (7 - x)) & 1 ? 14 : 0);
    }
  }
  EXPECT_EQ(screen.readPixel(15, 8), 9);
  EXPECT_EQ(screen.readPixel(24, 8), 9);
  EXPECT_EQ(screen.textColumn(), 4);

  screen.locateText(2, 3);
  screen.printText(" ", false);
  for (const auto& [x, y] : rectangle(16, 8, 23, 15)) ASSERT_EQ(screen.readPixel(x, y), 0);
}

TEST(ScreenText, CursorWrapsAtColumn40AndNewlineGoesToColumn1) {
  Screen screen;
  // A, B and C take columns 38 to 40, so D goes to row 4, column 1 and the cursor ends at column
  // 2.
  screen.locateText(3, 38);
  screen.printText("ABCD", false);
  EXPECT_EQ(screen.textRow(), 4);
  EXPECT_EQ(screen.textColumn(), 2);
  EXPECT_NE(screen.readPixel(39 * 8 + 2, 2 * 8 + 3), 0);  // "C" in the last column of row 3
  EXPECT_NE(screen.readPixel(2, 3 * 8 + 3), 0);           // "D" in column 1 of row 4

  screen.printText("xy", true);
  EXPECT_EQ(screen.textRow(), 5);
  EXPECT_EQ(screen.textColumn(), 1);
  // A number is followed by a blank, and one that is not negative also has a blank where the minus
  // would stand, so each of these takes three columns.
  screen.printNumber(7, false);
  screen.printNumber(-3, false);
  EXPECT_EQ(screen.textColumn(), 7);  // " 7 " and "-3 "
}

TEST(ScreenText, PrintingPastRow25ScrollsUpOneTextRow) {
  Screen screen;
  screen.locateText(2, 1);
  screen.printText("TOP", false);
  screen.locateText(25, 1);
  // The newline after the last row cannot move the cursor down, so the picture moves up by 8 pixel
  // rows and the cursor stays on row 25.
  screen.printText("END", true);
  EXPECT_EQ(screen.textRow(), 25);
  EXPECT_EQ(screen.textColumn(), 1);

  // Prints the same words directly one row higher, on a screen that never scrolls, to give the
  // whole picture expected after the scroll.
  Screen expected;
  expected.locateText(1, 1);
  expected.printText("TOP", false);
  expected.locateText(24, 1);
  expected.printText("END", false);
  EXPECT_TRUE(std::ranges::equal(screen.pixels(), expected.pixels()));

  // Filling the last cell of the screen wraps, and the wrap scrolls as well.
  screen.locateText(25, 40);
  screen.printText("Z", false);
  EXPECT_EQ(screen.textRow(), 25);
  EXPECT_EQ(screen.textColumn(), 1);
  EXPECT_NE(screen.readPixel(39 * 8 + 2, 23 * 8), 0);  // the top bar of "Z"
  // The row that scrolls in at the bottom must be blank.
  for (const auto& [x, y] : rectangle(0, 192, 319, 199)) ASSERT_EQ(screen.readPixel(x, y), 0);
}

TEST(ScreenText, OutOfRangePositionsAndColoursFailWithCode5) {
  Screen graphics;
  Screen text;
  text.setTextMode();
  // Graphics mode has 25 rows and 40 columns; each pair is one step outside one of these limits.
  const std::vector<std::pair<int, int>> badInGraphics = {{0, 1}, {26, 1}, {1, 0}, {1, 41}};
  for (const auto& [row, column] : badInGraphics) {
    EXPECT_EQ(failureOf([&] { graphics.locateText(row, column); }), 5) << row << "," << column;
  }
  // Text mode has 80 columns, so its last cell, row 25, column 80, is accepted.
  EXPECT_EQ(failureOf([&] { text.locateText(25, 80); }), 0);
  EXPECT_EQ(failureOf([&] { text.locateText(1, 81); }), 5);
  for (const int colour : {-1, 256, 1000}) {
    EXPECT_EQ(failureOf([&] { graphics.setTextColour(colour); }), 5) << colour;
  }
  // The refused colours must not have replaced the initial 15.
  EXPECT_EQ(graphics.textColour(), 15);
}

TEST(ScreenText, TextModeWritesCharacterCellsWith80Columns) {
  Screen screen;
  // Gives the change to text mode a pixel to clear.
  screen.plotPixel(0, 0, 5);
  screen.setTextMode();
  EXPECT_EQ(screen.mode(), Screen::Mode::Text);
  EXPECT_EQ(screen.textColour(), 7);
  EXPECT_EQ(screen.readPixel(0, 0), 0);
  const auto cells = [&] {
    // Copies the cells into a string on each call, so every check sees the page as it is at that
    // moment.
    return std::string(screen.textCells().begin(), screen.textCells().end());
  };
  EXPECT_EQ(cells(), std::string(80 * 25, ' '));

  screen.printText("QBasic error code", false);
  screen.printNumber(53, true);
  screen.printText("File not found", true);
  // The 17 characters of the words and the 4 of " 53 " make 21, and 59 blanks fill the row to 80.
  // The number's newline puts the next words at cell 80, the start of row 2.
  EXPECT_EQ(cells().substr(0, 80), "QBasic error code 53 " + std::string(59, ' '));
  EXPECT_EQ(cells().substr(80, 14), "File not found");
  EXPECT_EQ(screen.textRow(), 3);
  // Text mode writes only character cells; the pixels stay black.
  EXPECT_TRUE(std::all_of(screen.pixels().begin(), screen.pixels().end(),
                          [](std::uint8_t p) { return p == 0; }));

  screen.locateText(25, 79);
  // The scroll moves "File not found" from row 2 to row 1 and "ab" from row 25 to row 24, whose
  // cells start at 23 * 80.
  screen.printText("ab", false);  // wraps after column 80 and scrolls
  EXPECT_EQ(cells().substr(0, 14), "File not found");
  EXPECT_EQ(cells().substr(23 * 80 + 78, 2), "ab");
  EXPECT_EQ(cells().substr(24 * 80), std::string(80, ' '));

  screen.setGraphicsMode();
  EXPECT_EQ(screen.mode(), Screen::Mode::Graphics);
  // Going back to graphics mode also resets the text colour from 7 to 15 and the cursor to the top
  // left.
  EXPECT_EQ(screen.textColour(), 15);
  EXPECT_EQ(screen.textRow(), 1);
  EXPECT_EQ(screen.textColumn(), 1);
}

TEST(CellFont, DesignedGlyphsForPrintableCodesAndABlockForTheRest) {
  const std::array<std::uint8_t, 8> block = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const std::array<std::uint8_t, 8> empty = {};
  // Collects the designs seen so far; insert reports false for one already there, which would make
  // two characters look alike on the screen.
  std::set<std::array<std::uint8_t, 8>> designs;
  for (int code = 0; code < 256; ++code) {
    const auto& glyph = cellGlyph(static_cast<std::uint8_t>(code));
    // Codes 32 to 126 have glyphs of their own, the space being the empty one. The rest share the
    // full block.
    if (code < 32 || code > 126) {
      EXPECT_EQ(glyph, block) << "code " << code;
    } else if (code == ' ') {
      EXPECT_EQ(glyph, empty);
    } else {
      EXPECT_NE(glyph, empty) << "code " << code;
      EXPECT_NE(glyph, block) << "code " << code;
      EXPECT_TRUE(designs.insert(glyph).second) << "code " << code << " repeats another glyph";
    }
  }
}

TEST(PlotPicture, PlotsEveryPixelInTheLowBitsAndSkipsThoseOffTheScreen) {
  const std::vector<PixelOffset> pixels{{0, 0}, {2, -1}, {-1, 3}, {-5, 0}, {0, 5}};
  // The two pairs are the least and the greatest offsets in pixels: x from -5 to 2 and y from -1
  // to 5. They must be kept in step with the list above.
  const PixelPicture picture{pixels, {-5, -1}, {2, 5}};
  Screen inside;
  inside.plotPicture(100, 50, picture, 300);
  EXPECT_EQ(testing::countPixels(inside, 0, 0, 319, 199, 44), 5);
  EXPECT_EQ(inside.readPixel(95, 50), 44);
  EXPECT_EQ(inside.readPixel(100, 55), 44);

  Screen atTheEdge;
  // From (3, 196) the offsets (-5, 0) and (0, 5) lead to (-2, 196) and (3, 201), off the screen,
  // so three of the five pixels remain. They must be skipped one by one, not the whole picture.
  atTheEdge.plotPicture(3, 196, picture, 300);
  EXPECT_EQ(atTheEdge.readPixel(3, 196), 44);
  EXPECT_EQ(atTheEdge.readPixel(5, 195), 44);
  EXPECT_EQ(atTheEdge.readPixel(2, 199), 44);
  EXPECT_EQ(testing::countPixels(atTheEdge, 0, 0, 319, 199, 44), 3);
}

TEST(PixelRowToChange, IsTheRowOnTheScreenAndRowsOffItFail) {
  Screen screen;
  const auto row = screen.pixelRowToChange(199);
  // ASSERT stops the test here if the row is too short, before row[319] is written.
  ASSERT_EQ(row.size(), 320u);
  // The row is the screen's own memory, not a copy, so a write to it shows up in readPixel.
  row[319] = 9;
  EXPECT_EQ(screen.readPixel(319, 199), 9);
  EXPECT_THROW(screen.pixelRowToChange(200), Failure);
  EXPECT_THROW(screen.pixelRowToChange(-1), Failure);
}

TEST(PixelRowsToChange, AreTheRowsOneAfterTheOtherAndNoneOffTheScreen) {
  Screen screen;
  // 185 + 15 = 200 ends exactly at the last row; starting at 186 runs one row over and must fail.
  const auto rows = screen.pixelRowsToChange(185, 15);
  ASSERT_EQ(rows.size(), 15u * 320u);
  // The rows follow one another without padding, so index 320 + 5 is x = 5 in the second row, y =
  // 186.
  rows[320 + 5] = 9;
  rows.back() = 8;
  EXPECT_EQ(screen.readPixel(5, 186), 9);
  EXPECT_EQ(screen.readPixel(319, 199), 8);
  EXPECT_THROW(screen.pixelRowsToChange(186, 15), Failure);
  EXPECT_THROW(screen.pixelRowsToChange(-1, 2), Failure);
  EXPECT_THROW(screen.pixelRowsToChange(0, 0), Failure);
}

// Every kind of change moves the version, so a front end presents it.
TEST(ScreenVersion, GrowsWithEveryChange) {
  // Pairs a name for the failure message with one call. clearScreen and resetPalette change
  // nothing visible on a new Screen, yet the version must grow for them too.
  const std::vector<std::pair<const char*, std::function<void(Screen&)>>> changes = {
      {"plotPixel", [](Screen& s) { s.plotPixel(1, 1, 3); }},
      {"drawLine", [](Screen& s) { s.drawLine(0, 0, 5, 9, 3); }},
      {"drawBox", [](Screen& s) { s.drawBox(0, 0, 5, 9, 3, 21845); }},
      {"fillBox", [](Screen& s) { s.fillBox(0, 0, 5, 9, 3); }},
      {"floodFill", [](Screen& s) { s.floodFill(0, 0, 3, 4); }},
      {"putBlock",
       [](Screen& s) {
         s.putBlock(0, 0, PixelBlock{1, 1, {3}});
       }},
      {"printText", [](Screen& s) { s.printText("A", false); }},
      {"printNumber", [](Screen& s) { s.printNumber(1, true); }},
      {"clearScreen", [](Screen& s) { s.clearScreen(); }},
      {"setTextMode", [](Screen& s) { s.setTextMode(); }},
      {"setGraphicsMode", [](Screen& s) { s.setGraphicsMode(); }},
      {"setPaletteEntry", [](Screen& s) { s.setPaletteEntry(1, 2, 3, 4); }},
      {"resetPalette", [](Screen& s) { s.resetPalette(); }},
      {"setPixels", [](Screen& s) { s.setPixels(std::vector<std::uint8_t>(64000, 1)); }},
      {"drawCommands", [](Screen& s) { s.drawCommands("BM 5,5 C3 R4"); }},
      {"plotPicture",
       [](Screen& s) {
         const std::vector<PixelOffset> pixels{{0, 0}};
         s.plotPicture(2, 2, PixelPicture{pixels, {0, 0}, {0, 0}}, 3);
       }},
      {"pixelRowToChange", [](Screen& s) { s.pixelRowToChange(0)[0] = 3; }},
      {"pixelRowsToChange", [](Screen& s) { s.pixelRowsToChange(0, 2)[400] = 3; }},
  };
  for (const auto& [name, change] : changes) {
    // A new Screen for each change keeps one call from hiding that another leaves the version
    // alone.
    Screen screen;
    const auto before = screen.version();
    change(screen);
    EXPECT_GT(screen.version(), before) << name;
  }
}

}  // namespace
}  // namespace qw
