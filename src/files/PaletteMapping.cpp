/*
 * Translates colours into indices of the default palette, either for a whole colour table at once
 * or pixel by pixel. Both ways end in the same exhaustive nearest-colour search. Index 0 doubles
 * as the transparent colour. The per-pixel way puts a small cache before the search and can shift
 * a colour by an ordered dither first; the stretched palette and its reverse lookup are built
 * once, on first use, and shared from then on.
 */
#include "files/PaletteMapping.h"

#include <algorithm>
#include <unordered_map>

#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {
namespace {

constexpr std::uint8_t kTransparentColour = 0;
// Alpha 127 still counts as transparent, 128 as opaque.
constexpr std::uint8_t kOpaqueFrom = 128;
constexpr int kComponentShift = 2;  // 8-bit colour-table components to the 6-bit palette

int squared(int value) {
  return value * value;
}

bool transparent(const PictureColour& colour) {
  return colour.alpha < kOpaqueFrom;
}

// The default palette in 8-bit components, as the search compares them.
const std::array<std::array<int, 3>, 256>& stretchedDefaultPalette() {
  static const auto kStretched = [] {
    std::array<std::array<int, 3>, 256> stretched{};
    const Palette& palette = defaultPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
      stretched[i] = {expandComponent(palette[i].red), expandComponent(palette[i].green),
                      expandComponent(palette[i].blue)};
    }
    return stretched;
  }();
  return kStretched;
}

// The 8 x 8 Bayer matrix: each threshold 0 to 63 once, spread evenly over every block.
constexpr std::array<std::array<int, 8>, 8> kBayer{{{0, 32, 8, 40, 2, 34, 10, 42},
                                                    {48, 16, 56, 24, 50, 18, 58, 26},
                                                    {12, 44, 4, 36, 14, 46, 6, 38},
                                                    {60, 28, 52, 20, 62, 30, 54, 22},
                                                    {3, 35, 11, 43, 1, 33, 9, 41},
                                                    {51, 19, 59, 27, 49, 17, 57, 25},
                                                    {15, 47, 7, 39, 13, 45, 5, 37},
                                                    {63, 31, 55, 23, 61, 29, 53, 21}}};
// How far the dither moves a component, from -kSpread/2 to +kSpread/2: wide enough to reach the
// neighbours of a colour on the palette's coarse colour ramps, while an area of one grey still
// averages to that grey.
constexpr int kSpread = 64;

// One key for three components: 1, 2, 3 become 0x010203.
std::uint32_t packed(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// The default colours by their stretched components: the lowest index of each.
const std::unordered_map<std::uint32_t, std::uint8_t>& defaultColourIndices() {
  static const auto kIndices = [] {
    std::unordered_map<std::uint32_t, std::uint8_t> indices;
    const auto& palette = stretchedDefaultPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const auto colour =
          packed(static_cast<std::uint8_t>(palette[i][0]), static_cast<std::uint8_t>(palette[i][1]),
                 static_cast<std::uint8_t>(palette[i][2]));
      // emplace leaves an existing key alone, so where two indices share a colour the first, lower
      // one stays.
      indices.emplace(colour, static_cast<std::uint8_t>(i));
    }
    return indices;
  }();
  return kIndices;
}

// The dither's move of each component at a place: the threshold centred on 0.
int ditherOffset(int x, int y) {
  // Masking with 7 repeats the matrix every 8 pixels both ways: x 9 uses column 1.
  const int threshold = kBayer[static_cast<std::size_t>(y & 7)][static_cast<std::size_t>(x & 7)];
  // Threshold 0 gives -63 * 64 / 128 = -31 and threshold 63 gives 31, as the division drops the
  // fraction towards zero. The two middle thresholds, 31 and 32, both give 0, so the moves balance
  // around no change.
  return (2 * threshold + 1 - 64) * kSpread / 128;
}

std::uint8_t shifted(std::uint8_t component, int offset) {
  // Without the clamp a dark component moved below 0 would wrap round to a bright one: 10 - 31
  // must become 0, not 235.
  return static_cast<std::uint8_t>(std::clamp(component + offset, 0, 255));
}

}  // namespace

std::uint8_t nearestDefaultColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& palette = stretchedDefaultPalette();
  std::size_t nearest = 0;
  int nearestDistance = 0x7FFFFFFF;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // The largest possible sum, 3 * 255 * 255 = 195075, is far below the starting distance, so the
    // first entry is always accepted.
    const int distance = squared(palette[i][0] - red) + squared(palette[i][1] - green) +
                         squared(palette[i][2] - blue);
    // Strictly less, so an equal distance later in the palette does not displace the lower index.
    if (distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(nearest);
}

bool isDefaultTable(std::span<const PictureColour> table) {
  const Palette& palette = defaultPalette();
  // A shorter table passes if it matches the start of the palette; a longer one could not be
  // indexed against it.
  if (table.size() > palette.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The shift drops the two low bits, so 252 to 255 all read as 63 and differences that small do
    // not matter.
    const PaletteEntry read{static_cast<std::uint8_t>(table[i].red >> kComponentShift),
                            static_cast<std::uint8_t>(table[i].green >> kComponentShift),
                            static_cast<std::uint8_t>(table[i].blue >> kComponentShift)};
    if (!(read == palette[i])) return false;
  }
  return true;
}

std::array<std::uint8_t, 256> indexColours(const PictureHeader& header) {
  const auto table = header.colourTable;
  const bool kept = table.empty() || isDefaultTable(table);
  std::array<std::uint8_t, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    // Transparency is tested before the table is kept, so a transparent index becomes 0 even in a
    // picture that uses the default palette.
    if (static_cast<int>(i) == header.transparentIndex ||
        (i < table.size() && transparent(table[i]))) {
      colours[i] = kTransparentColour;
    } else if (kept) {
      colours[i] = static_cast<std::uint8_t>(i);
    } else if (i < table.size()) {
      colours[i] = nearestDefaultColour(table[i].red, table[i].green, table[i].blue);
    } else {
      colours[i] = nearestDefaultColour(0, 0, 0);
    }
  }
  return colours;
}

std::uint8_t ColourMatcher::match(const std::uint8_t* rgba) {
  if (rgba[3] < kOpaqueFrom) return kTransparentColour;
  // The top byte marks a slot as used. Opaque black becomes 0x01000000 and so cannot be mistaken
  // for an empty slot, whose colour is 0.
  const std::uint32_t colour =
      0x01000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
  // The product wraps at 32 bits and its top 12 bits pick one of the 4096 slots. Each slot holds
  // one colour, so a colour that lands on an occupied slot replaces what was there and costs a new
  // search.
  Remembered& slot = remembered_[(colour * 2654435761u >> 20) % kRemembered];
  if (slot.colour != colour) slot = {colour, nearestDefaultColour(rgba[0], rgba[1], rgba[2])};
  return slot.index;
}

std::uint8_t ColourMatcher::matchAt(const std::uint8_t* rgba, int x, int y) {
  if (rgba[3] < kOpaqueFrom) return kTransparentColour;
  // Exact default colours are looked up before the dither, which would otherwise move them to a
  // neighbour.
  const auto& indices = defaultColourIndices();
  if (const auto found = indices.find(packed(rgba[0], rgba[1], rgba[2])); found != indices.end())
    return found->second;
  const int offset = ditherOffset(x, y);
  // All three components move by the same offset, which changes brightness rather than hue except
  // where one is clamped. Alpha is set to opaque because transparency was settled above.
  const std::array<std::uint8_t, 4> moved{shifted(rgba[0], offset), shifted(rgba[1], offset),
                                          shifted(rgba[2], offset), 0xFF};
  return match(moved.data());
}

}  // namespace qw
