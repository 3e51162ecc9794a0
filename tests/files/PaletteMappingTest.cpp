// Mapping a picture's colours to the default palette: nearest, or through the ordered dither.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "files/PaletteMapping.h"
#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {
namespace {

// Palette components are narrower than a picture's bytes, so each is expanded to 8 bits first. The
// fourth byte is a full alpha, which makes the result an opaque pixel that can go straight to the
// matcher.
std::array<std::uint8_t, 4> stretched(const PaletteEntry& entry) {
  return {expandComponent(entry.red), expandComponent(entry.green), expandComponent(entry.blue),
          0xFF};
}

TEST(OrderedDither, LeavesEveryDefaultColourAsItIsAtEveryPlace) {
  ColourMatcher matcher;
  const Palette& palette = defaultPalette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto rgba = stretched(palette[i]);
    // The expected value is the nearest index, not i, because the palette holds some colours more
    // than once: black is at 0 and also at 16 and 248.
    const std::uint8_t nearest = nearestDefaultColour(rgba[0], rgba[1], rgba[2]);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(matcher.matchAt(rgba.data(), x, y), nearest)
            << "colour " << i << " at " << x << "," << y;
      }
    }
  }
}

// An 8 x 8 area of one colour between the palette's: dithered, its colours average closer to it
// than the nearest colour is, and they repeat 8 pixels on.
TEST(OrderedDither, AnAreaOfOneColourAveragesCloserToItThanTheNearestColour) {
  const std::array<std::array<std::uint8_t, 4>, 3> colours{
      {{62, 62, 62, 0xFF}, {230, 120, 40, 0xFF}, {90, 160, 200, 0xFF}}};
  for (const auto& rgba : colours) {
    SCOPED_TRACE(testing::PrintToString(rgba));
    ColourMatcher matcher;
    std::array<int, 3> sums{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const std::uint8_t colour = matcher.matchAt(rgba.data(), x, y);
        // The shifts are one period across and three down, so the pattern has to repeat in both
        // directions.
        EXPECT_EQ(matcher.matchAt(rgba.data(), x + 8, y + 24), colour);
        const auto shown = stretched(defaultPalette()[colour]);
        for (std::size_t c = 0; c < 3; ++c) sums[c] += shown[c];
      }
    }
    const auto nearest = stretched(defaultPalette()[matcher.match(rgba.data())]);
    int ditheredError = 0;
    int nearestError = 0;
    for (std::size_t c = 0; c < 3; ++c) {
      // Sums over the 64 pixels are compared with 64 times the wanted component, which avoids
      // dividing: for 62 the target is 3968. The nearest colour's error is scaled by the same 64.
      ditheredError += std::abs(sums[c] - 64 * rgba[c]);
      nearestError += 64 * std::abs(nearest[c] - rgba[c]);
    }
    EXPECT_LT(ditheredError, nearestError / 2);
  }
}

TEST(OrderedDither, LeavesAMostlyTransparentPixelAtZero) {
  ColourMatcher matcher;
  // An alpha of 127 is just under half of 255.
  const std::array<std::uint8_t, 4> faint{200, 100, 50, 127};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(matcher.matchAt(faint.data(), x, 3), 0);
}

}  // namespace
}  // namespace qw
