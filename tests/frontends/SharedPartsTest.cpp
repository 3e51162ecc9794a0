/*
 * Checks the parts that decide when a frame is shown and what it looks like. ScreenChanges
 * compares a Screen with what was last presented, FrameClock gives the time of the next retrace,
 * and truecolours and TruecolourFrame turn palette colours into 32-bit pixels. A change counts
 * against the last call of presented(), so the tests make that call before they draw.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontends/FrameClock.h"
#include "frontends/ScreenChanges.h"
#include "frontends/TruecolourFrame.h"
#include "platform/Screen.h"

namespace qw {
namespace {

TEST(ScreenChanges, CountsOnlyWhatLooksDifferentFromThePresentedScreen) {
  struct Case {
    std::string what;
    std::function<void(Screen&)> change;
    bool changed;
  };
  const std::vector<Case> table = {
      {"nothing", [](Screen&) {}, false},
      {"the same text printed again",
       [](Screen& screen) {
         // Printing moves the cursor, so it has to go back for the second HELLO to cover the
         // first.
         screen.locateText(1, 1);
         screen.printText("HELLO", false);
       },
       false},
      {"a pixel", [](Screen& screen) { screen.plotPixel(3, 4, 9); }, true},
      {"a colour of the palette", [](Screen& screen) { screen.setPaletteEntry(9, 1, 2, 3); }, true},
      {"the text mode", [](Screen& screen) { screen.setTextMode(); }, true},
  };
  for (const Case& test : table) {
    Screen screen;
    screen.locateText(1, 1);
    screen.printText("HELLO", false);
    ScreenChanges changes(screen);
    // Until the first presented() even an untouched screen counts as changed, so a first frame
    // gets shown.
    EXPECT_TRUE(changes.changed()) << "nothing presented yet";
    changes.presented();
    test.change(screen);
    EXPECT_EQ(changes.changed(), test.changed) << test.what;
  }
}

TEST(ScreenChanges, AChangeDrawnBackIsNone) {
  Screen screen;
  ScreenChanges changes(screen);
  changes.presented();
  screen.plotPixel(3, 4, 9);
  EXPECT_TRUE(changes.changed());
  // Colour 0 is what the fresh screen had here. The comparison is by content, so drawing alone
  // doesn't leave a mark.
  screen.plotPixel(3, 4, 0);
  EXPECT_FALSE(changes.changed());
}

TEST(FrameClock, TheNextRetraceIsTheStartOfTheNextSeventiethOfASecond) {
  const FrameClock frames(100.0);
  constexpr double kFrame = 1.0 / 70;
  // A time exactly on a retrace gives the following one: 100.0 leads to 100 + 1/70, not to 100.0
  // itself.
  const std::vector<std::pair<double, double>> table = {
      {100.0, 100.0 + kFrame},
      {100.0 + kFrame / 2, 100.0 + kFrame},
      {100.0 + 1.5 * kFrame, 100.0 + 2 * kFrame},
      {101.0 + kFrame / 3, 101.0 + kFrame},
  };
  for (const auto& [now, next] : table) EXPECT_NEAR(frames.nextRetrace(now), next, 1e-9) << now;
}

// Gives the pixel's bytes in memory order, so the RgbaBytes checks hold whichever byte order the
// machine has.
std::array<std::uint8_t, 4> bytesOf(std::uint32_t pixel) {
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &pixel, bytes.size());
  return bytes;
}

TEST(Truecolours, StretchSixBitsToEightInEitherOrder) {
  Palette palette{};
  palette[1] = {63, 0, 0};
  // Six bits run to 63 and eight to 255, a factor of 255/63: 42 becomes 170 (0xAA) and 21 becomes
  // 85 (0x55).
  palette[2] = {0, 42, 21};
  const auto words = truecolours(palette, PixelOrder::ArgbWord);
  EXPECT_EQ(words[0], 0xFF000000u);
  EXPECT_EQ(words[1], 0xFFFF0000u);
  EXPECT_EQ(words[2], 0xFF00AA55u);
  const auto bytes = truecolours(palette, PixelOrder::RgbaBytes);
  EXPECT_EQ(bytesOf(bytes[1]), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(bytesOf(bytes[2]), (std::array<std::uint8_t, 4>{0, 170, 85, 255}));
}

TEST(TruecolourFrame, ShowsTheGraphicsOrTheTextScreenInItsColours) {
  Screen screen;
  screen.plotPixel(2, 1, 4);
  TruecolourFrame frame;
  frame.draw(screen, PixelOrder::ArgbWord);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 200);
  // Pixels lie row by row, so x 2, y 1 is index 322.
  EXPECT_EQ(frame.pixels.at(1 * 320 + 2), 0xFFAA0000u);  // colour 4 of the VGA palette
  EXPECT_EQ(frame.pixels.at(0), 0xFF000000u);
  screen.setTextMode();
  // The same frame is drawn again, so its size and pixel buffer must follow the change of mode.
  frame.draw(screen, PixelOrder::ArgbWord);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 400);
  EXPECT_EQ(frame.pixels.size(), 640u * 400u);
}

}  // namespace
}  // namespace qw
