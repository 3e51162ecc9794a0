/*
 * Runs strings of drawing commands through Screen::drawCommands and compares the pixels left on
 * the screen, as sets of points, with lines drawn by Screen::drawLine or with points written out
 * by hand. Sets ignore drawing order and repeated strokes, so a path that retraces itself still
 * compares equal. Pen position and colour live in the Screen, so a test starts a new one wherever
 * earlier strokes must not show.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Failure.h"
#include "platform/Screen.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::inkedPixels;
using testing::Point;
using testing::PointSet;

PointSet pixelsOfColour(const Screen& screen, int colour) {
  PointSet points;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.readPixel(x, y) == colour) points.insert({x, y});
    }
  }
  return points;
}

// Draws in colour 1 on a screen of its own, so the result holds positions only and can be compared
// with strokes of another colour.
PointSet segment(int x1, int y1, int x2, int y2) {
  Screen screen;
  screen.drawLine(x1, y1, x2, y2, 1);
  return inkedPixels(screen);
}

// Merging moves points out of the parts, which are taken by value so that the caller's sets stay
// whole. Points shared by two parts, such as corners, count once.
PointSet united(std::vector<PointSet> parts) {
  PointSet all;
  for (auto& part : parts) all.merge(part);
  return all;
}

// The strings share one screen, so a later one starts with the pen and colour the earlier one
// left.
PointSet drawn(const std::vector<std::string>& calls) {
  Screen screen;
  for (const auto& commands : calls) screen.drawCommands(commands);
  return inkedPixels(screen);
}

TEST(Strokes, GlyphAOfTheStrokeFont) {
  Screen screen;
  screen.drawCommands("BM 0,0 C15");
  screen.drawCommands("Bd1d4u4Bu1Br1r3Br1Bd1d4u3l5");
  const PointSet expected =
      united({segment(0, 1, 0, 5), segment(1, 0, 4, 0), segment(5, 1, 5, 5), segment(0, 2, 5, 2)});
  EXPECT_EQ(pixelsOfColour(screen, 15), expected);
  // Together with the check above, this shows that no stroke left ink in another colour.
  EXPECT_EQ(inkedPixels(screen), expected);
}

TEST(Strokes, FallbackGlyphFillsItsBlock) {
  const PointSet block = drawn({"BM 0,0 C15", "Bd1Br1r3d1l3d1r3d1l3d1r3"});
  PointSet expected;
  for (int y = 1; y <= 5; ++y) {
    for (int x = 1; x <= 4; ++x) expected.insert({x, y});
  }
  EXPECT_EQ(block, expected);
}

// Each movement draws its n + 1 pixels, the same as a line between its ends.
TEST(Strokes, MovementsDrawTheirLineAndLeaveThePenAtTheEnd) {
  struct Move {
    const char* command;
    int dx, dy;
  };
  const std::vector<Move> moves = {{"U3", 0, -3}, {"D3", 0, 3}, {"L3", -3, 0},  {"R3", 3, 0},
                                   {"E3", 3, -3}, {"F3", 3, 3}, {"G3", -3, 3},  {"H3", -3, -3},
                                   {"R", 1, 0},   {"r0", 0, 0}, {"f12", 12, 12}};
  for (const auto& move : moves) {
    Screen screen;
    screen.drawCommands("BM 50,50 C2");
    screen.drawCommands(move.command);
    screen.drawCommands("C9 R0");  // marks where the pen stopped
    PointSet line = segment(50, 50, 50 + move.dx, 50 + move.dy);
    // The closing R0 repaints the end point in colour 9, so colour 2 keeps the line without it;
    // for r0 that leaves nothing.
    line.erase({50 + move.dx, 50 + move.dy});
    EXPECT_EQ(pixelsOfColour(screen, 2), line) << move.command;
    EXPECT_EQ(pixelsOfColour(screen, 9), (PointSet{{50 + move.dx, 50 + move.dy}})) << move.command;
  }
}

TEST(Strokes, PrefixesApplyToTheNextMovementOnly) {
  // B moves without drawing; N draws and brings the pen back.
  EXPECT_EQ(drawn({"BM 0,0 C1 BR2 R2"}), segment(2, 0, 4, 0));
  EXPECT_EQ(drawn({"BM 10,10 C1 NR3 D2"}),
            united({segment(10, 10, 13, 10), segment(10, 10, 10, 12)}));
  // With both prefixes the pen neither draws nor moves, so R1 starts at 10,10.
  EXPECT_EQ(drawn({"BM 10,10 C1 BNR3 R1"}), segment(10, 10, 11, 10));
  EXPECT_EQ(drawn({"BM 20,20 C1 NM 24,22 R1"}),
            united({segment(20, 20, 24, 22), segment(20, 20, 21, 20)}));
  // The space glyph only moves the pen.
  EXPECT_EQ(drawn({"BM 0,0 C15", "BR5", "r0"}), (PointSet{{5, 0}}));
}

TEST(Strokes, MoveToAPointDrawsALineUnlessPrefixedWithB) {
  EXPECT_EQ(drawn({"BM 0,0 C1 M 40,17"}), segment(0, 0, 40, 17));
  EXPECT_EQ(drawn({"BM 0,0 C1 BM 40,17 R0"}), (PointSet{{40, 17}}));
}

TEST(Strokes, BlanksTabsAndCaseDoNotMatter) {
  const PointSet plain = drawn({"BM32,120C15R2D1"});
  // Without this, spellings that all drew nothing would pass as equal.
  EXPECT_FALSE(plain.empty());
  for (const char* spelling :
       {"BM 32, 120 C 15 R2 D1", "bm\t32 ,\t120 c15 r 2 d1", " B M 3 2,1 2 0 C 1 5 R2D1 "}) {
    EXPECT_EQ(drawn({spelling}), plain) << spelling;
  }
}

TEST(Strokes, PenAndColourPersistBetweenCalls) {
  Screen screen;
  screen.drawCommands("BM 5,5 C9");
  screen.drawCommands("R1");
  screen.drawCommands("D1");
  EXPECT_EQ(pixelsOfColour(screen, 9), (PointSet{{5, 5}, {6, 5}, {6, 6}}));
}

TEST(Strokes, OffScreenPixelsAreSkippedWithoutWrapping) {
  EXPECT_EQ(drawn({"BM 318,0 C1 R5"}), segment(318, 0, 319, 0));
  // The pen really goes to y = -10: D12 then ends at y = 2, where a pen held at the edge would
  // reach 12.
  EXPECT_EQ(drawn({"BM 0,0 C1 BU10 D12"}), segment(0, 0, 0, 2));
}

TEST(Strokes, CommandsOutsideTheLanguageFailWithCode5) {
  for (const char* bad : {"X", "Q1", "R2 Z", "3", "M5", "M5,", "M,5", "M 5 6", "M-5,3", "C", "C256",
                          "C 999", "R99999999999"}) {
    Screen screen;
    // Stays 0 if nothing is thrown, which fails the comparison below.
    int code = 0;
    try {
      screen.drawCommands(bad);
    } catch (const Failure& failure) {
      code = failure.code();
    }
    EXPECT_EQ(code, 5) << '"' << bad << '"';
  }
  Screen screen;
  EXPECT_NO_THROW(screen.drawCommands("C255 C0 M 0,0"));
}

}  // namespace
}  // namespace qw
