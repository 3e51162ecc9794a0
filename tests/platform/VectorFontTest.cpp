#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/VectorFont.h"
#include "support/ScreenChecks.h"

namespace qw {
namespace {

using testing::countPixels;

std::vector<std::uint8_t> pixelsOf(const Screen& screen) {
  return {screen.pixels().begin(), screen.pixels().end()};
}

Screen drawn(std::string_view text, int originX = 0, int advance = 7, int colour = 15) {
  Screen screen;
  drawText(screen, text, originX, 20, colour, advance);
  return screen;
}

TEST(DrawText, DrawsTheLetterAOneAdvanceRightOfTheOrigin) {
  const Screen screen = drawn("A", 3);
  const int x = 10;
  for (int y = 21; y <= 25; ++y) {
    EXPECT_EQ(screen.readPixel(x, y), 15);
    EXPECT_EQ(screen.readPixel(x + 5, y), 15);
  }
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(screen.readPixel(x + i, 20), 15);
    EXPECT_EQ(screen.readPixel(x + i, 22), 15);
    EXPECT_EQ(screen.readPixel(x + i, 24), 0);
  }
  EXPECT_EQ(screen.readPixel(x, 20), 0);
  EXPECT_EQ(countPixels(screen, 0, 0, 319, 199, 15), 10 + 4 + 4);
}

TEST(DrawText, LowerCaseDrawsAsUpperCase) {
  EXPECT_EQ(pixelsOf(drawn("hello, world")), pixelsOf(drawn("HELLO, WORLD")));
}

TEST(DrawText, EmptyTextAndBlanksDrawNothing) {
  EXPECT_EQ(countPixels(drawn(""), 0, 0, 319, 199, 0), 64000);
  EXPECT_EQ(countPixels(drawn("   "), 0, 0, 319, 199, 0), 64000);
}

TEST(DrawText, LeadingBlanksShiftTheTextByOneAdvanceEach) {
  Screen shifted = drawn("  B", 0);
  Screen plain = drawn("B", 14);
  EXPECT_EQ(pixelsOf(shifted), pixelsOf(plain));
}

TEST(DrawText, GlyphlessCharactersDrawTheFallbackBlock) {
  for (const char c : {'{', '}', '\x80', '\xFF', '\0'}) {
    const Screen screen = drawn(std::string(1, c));
    EXPECT_EQ(countPixels(screen, 8, 21, 11, 25, 15), 20) << int(c);
    EXPECT_EQ(countPixels(screen, 0, 0, 319, 199, 15), 20) << int(c);
  }
}

TEST(DrawText, ApostropheAndGraveAccentLookAlike) {
  EXPECT_EQ(pixelsOf(drawn("'")), pixelsOf(drawn("`")));
}

TEST(DrawText, MarkupChangesColourWithoutTakingAPosition) {
  const Screen screen = drawn(
      "A\xDB"
      "001B",
      0);
  EXPECT_EQ(screen.readPixel(7, 21), 15);  // A at the first position in white
  EXPECT_EQ(screen.readPixel(14, 20), 1);  // B at the second position in blue
  EXPECT_EQ(countPixels(screen, 21, 0, 319, 199, 1), 0);
}

TEST(DrawText, OnlyTheFirstOfTwoMarkupsIsTaken) {
  // The second markup character and its digits are drawn as glyphs, in the new colour.
  const Screen markup = drawn(
      "\xDB"
      "004\xDB"
      "015",
      0);
  Screen expected;
  drawText(expected, "{015", 0, 20, 4, 7);  // "{" has no glyph of its own either
  EXPECT_EQ(pixelsOf(markup), pixelsOf(expected));
  EXPECT_EQ(countPixels(markup, 8, 21, 11, 25, 4), 20);
}

TEST(DrawText, ATrailingMarkupDrawsAFallbackBlockInItsColour) {
  const Screen screen = drawn(
      "A\xDB"
      "002",
      0);
  EXPECT_EQ(countPixels(screen, 15, 21, 18, 25, 2), 20);
}

TEST(DrawText, KeyNamesInTheSplashLineSitWhereTheMarkupStood) {
  const Screen screen = drawn(
      "Press \xDB"
      "001F1 \xDB"
      "015for",
      15, 8, 15);
  // "F" is the seventh glyph: its cell origin is at 15 + 8 * 7 = 71, drawn in colour 1.
  EXPECT_EQ(countPixels(screen, 71, 20, 76, 20, 1), 6);
  EXPECT_EQ(countPixels(screen, 0, 0, 319, 199, 1) > 0, true);
}

TEST(DrawText, IsCutOffAtTheRightEdge) {
  const Screen screen = drawn("WWWWWWWWWW", 260);
  EXPECT_GT(countPixels(screen, 300, 20, 319, 25, 15), 0);
  // Every drawn pixel lies in the glyph row from the first glyph on: nothing came round.
  EXPECT_EQ(countPixels(screen, 267, 20, 319, 25, 15), countPixels(screen, 0, 0, 319, 199, 15));
}

// Every pixel a text draws lies in its bounds, which stay within a pixel of what it draws: a memo
// of the screen may then hold just that box.
TEST(TextBounds, HoldEveryPixelTheTextDraws) {
  const std::vector<std::string> texts = {"CURKEY:", "W", std::string("\0M", 2), "AZ09?",
                                          std::string("\xDB") + "012X"};
  for (const std::string& text : texts) {
    Screen screen;
    drawText(screen, text, 15, 100, 15, 7);
    const TextBounds bounds = textBounds(text, 15, 100, 7);
    int left = Screen::kWidth, top = Screen::kHeight, right = -1, bottom = -1;
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        if (screen.readPixel(x, y) == 0) continue;
        left = std::min(left, x), top = std::min(top, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << text << " drew nothing";
    EXPECT_LE(bounds.left, left) << text;
    EXPECT_LE(bounds.top, top) << text;
    EXPECT_GE(bounds.right, right) << text;
    EXPECT_GE(bounds.bottom, bottom) << text;
    EXPECT_LE(left - bounds.left + top - bounds.top + bounds.right - right + bounds.bottom - bottom,
              4)
        << text;
  }
  const TextBounds none = textBounds("", 15, 100, 7);
  EXPECT_LT(none.right, none.left);
}

// The texts a screen keeps, so that what it says can be read back, and whether each still shows.
TEST(StrokeTexts, AreKeptWhileTheirPixelsStand) {
  Screen screen;
  const std::string question = "ARE YOU SURE (Y/N)";
  drawText(screen, question, 60, 120, 15, 7);
  drawText(screen,
           "\xdb"
           "012GO",
           10, 40, 15, 7);
  ASSERT_EQ(screen.strokeTexts().size(), 2u);
  EXPECT_TRUE(strokeTextShown(screen, screen.strokeTexts()[0]));
  EXPECT_TRUE(strokeTextShown(screen, screen.strokeTexts()[1]));  // in its markup's colour
  EXPECT_EQ(plainText(screen.strokeTexts()[1].text), "GO");

  // A box over part of it: no longer shown as drawn.
  const TextBounds bounds = textBounds(question, 60, 120, 7);
  screen.fillBox(bounds.left, bounds.top, bounds.left + 8, bounds.bottom, 0);
  EXPECT_FALSE(strokeTextShown(screen, screen.strokeTexts()[0]));

  // Drawn in colour 0 where it began, it is erased and goes.
  drawText(screen, question, 60, 120, 0, 7);
  ASSERT_EQ(screen.strokeTexts().size(), 1u);
  EXPECT_EQ(screen.strokeTexts()[0].text,
            "\xdb"
            "012GO");
  screen.clearScreen();
  EXPECT_TRUE(screen.strokeTexts().empty());
}

TEST(StrokeTexts, KeepOnlyTheLatestFew) {
  Screen screen;
  for (int i = 0; i < static_cast<int>(Screen::kStrokeTextsKept) + 10; ++i)
    drawText(screen, std::to_string(i), i, 0, 15, 7);
  ASSERT_EQ(screen.strokeTexts().size(), Screen::kStrokeTextsKept);
  EXPECT_EQ(screen.strokeTexts().front().text, "10");
  // A text drawn where another began takes its place.
  drawText(screen, "NEW", 137, 0, 15, 7);
  EXPECT_EQ(screen.strokeTexts().size(), Screen::kStrokeTextsKept);
  EXPECT_EQ(screen.strokeTexts().back().text, "NEW");
}

}  // namespace
}  // namespace qw
