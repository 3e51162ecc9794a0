#include <gtest/gtest.h>

#include <vector>

#include "frontends/WindowLayout.h"

namespace qw {
namespace {

TEST(Letterbox, CentresThePictureAtTheLargestWholeScale) {
  struct Case {
    int outputWidth, outputHeight, pictureWidth, pictureHeight;
    OutputRect expected;
  };
  const std::vector<Case> table = {
      {960, 600, 320, 200, {0, 0, 960, 600}},         // the window at scale 3
      {1280, 1024, 320, 200, {0, 112, 1280, 800}},    // bars above and below
      {1920, 1080, 320, 200, {160, 40, 1600, 1000}},  // bars on all sides
      {959, 600, 320, 200, {159, 100, 640, 400}},     // one pixel short of scale 3
      {320, 200, 320, 200, {0, 0, 320, 200}},
      {320, 200, 640, 400, {0, 0, 320, 200}},  // the text screen shrunk into the smallest window
      {400, 200, 640, 400, {40, 0, 320, 200}},
  };
  for (const Case& c : table) {
    EXPECT_EQ(letterbox(c.outputWidth, c.outputHeight, c.pictureWidth, c.pictureHeight), c.expected)
        << c.outputWidth << " x " << c.outputHeight;
  }
}

TEST(ScreenPixelAt, TakesAWindowPositionBackToTheScreensPixel) {
  struct Case {
    OutputRect place;
    int x, y;
    ScreenPixel expected;
  };
  const std::vector<Case> table = {
      {{0, 0, 320, 200}, 0, 0, {0, 0}},  // scale 1
      {{0, 0, 320, 200}, 319, 199, {319, 199}},
      {{0, 0, 960, 600}, 2, 5, {0, 1}},  // scale 3: three output pixels a pixel
      {{0, 0, 960, 600}, 959, 599, {319, 199}},
      {{0, 112, 1280, 800}, 87 * 4 + 3, 112 + 48 * 4, {87, 48}},  // full screen, bars above
      {{0, 112, 1280, 800}, 10, 50, {2, 0}},                      // on the bar: the nearest edge
      {{0, 112, 1280, 800}, 10, 1000, {2, 199}},
      {{0, 0, 960, 600}, -40, 700, {0, 199}},  // dragged out of the window
      {{0, 0, 960, 600}, 2000, 3, {319, 1}},
      {{40, 0, 320, 200}, 41, 1, {1, 1}},  // the text screen shrunk
      {{159, 100, 640, 400}, 159 + 639, 100, {319, 0}},
  };
  for (const Case& c : table)
    EXPECT_EQ(screenPixelAt(c.place, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST(FittingScale, IsTheRequestLoweredToWhatTheAreaHolds) {
  EXPECT_EQ(fittingScale(5, 1280, 1024, 320, 200), 4);
  EXPECT_EQ(fittingScale(3, 1280, 1024, 320, 200), 3);
  EXPECT_EQ(fittingScale(4, 1280, 799, 320, 200), 3);  // the height decides
  EXPECT_EQ(fittingScale(16, 1279, 2000, 320, 200), 3);
  EXPECT_EQ(fittingScale(2, 300, 150, 320, 200), 1);  // never below 1
}

TEST(WindowTitle, NamesTheTileAndMarksUnsavedChanges) {
  EXPECT_EQ(windowTitle("CAVE", false), "CAVE - Quiltworks");
  EXPECT_EQ(windowTitle("CAVE", true), "*CAVE - Quiltworks");
  EXPECT_EQ(windowTitle("UNTITLED", false), "UNTITLED - Quiltworks");
  EXPECT_EQ(windowTitle("CAF\xC3\xA9", false), "CAF\xC3\xA9 - Quiltworks");  // UTF-8 stays
  EXPECT_EQ(windowTitle("CAF\xE9", true), "*CAF\xC3\xA9 - Quiltworks");      // Latin-1 converted
  EXPECT_EQ(windowTitle("\xC3", false), "\xC3\x83 - Quiltworks");            // a cut sequence
}

}  // namespace
}  // namespace qw
