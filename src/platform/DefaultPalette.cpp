#include <array>
#include <cstdint>

#include "platform/Screen.h"

namespace qw {
namespace {

constexpr std::array<PaletteEntry, 16> kEgaColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

constexpr std::array<std::uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                                 28, 32, 36, 40, 45, 50, 56, 63};

// The five values each hue ring steps through, from its lowest to its highest component:
// high, medium and low intensity, each at full, half and low saturation.
constexpr std::array<std::array<std::uint8_t, 5>, 9> kRingSteps = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

constexpr int kHuesPerRing = 24;
constexpr int kFirstRingEntry = 32;

// Hue h of a ring: six legs of four steps, blue to magenta, red, yellow, green, cyan and back,
// each leg raising or lowering one component while the other two sit at the ends.
constexpr PaletteEntry ringEntry(const std::array<std::uint8_t, 5>& steps, int hue) {
  const std::uint8_t low = steps[0];
  const std::uint8_t high = steps[4];
  const int step = hue % 4;
  const std::uint8_t rising = steps[step];
  const std::uint8_t falling = steps[4 - step];
  switch (hue / 4) {
    case 0:
      return {rising, low, high};
    case 1:
      return {high, low, falling};
    case 2:
      return {high, rising, low};
    case 3:
      return {falling, high, low};
    case 4:
      return {low, high, rising};
    default:
      return {low, falling, high};
  }
}

constexpr Palette buildDefaultPalette() {
  Palette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = kEgaColours[i];
  for (int i = 0; i < 16; ++i) palette[16 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  for (int ring = 0; ring < 9; ++ring) {
    for (int hue = 0; hue < kHuesPerRing; ++hue) {
      palette[kFirstRingEntry + ring * kHuesPerRing + hue] = ringEntry(kRingSteps[ring], hue);
    }
  }
  // Entries 248..255 stay black.
  return palette;
}

constexpr Palette kDefaultPalette = buildDefaultPalette();

}  // namespace

const Palette& defaultPalette() {
  return kDefaultPalette;
}

}  // namespace qw
