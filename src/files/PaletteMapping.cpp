#include "files/PaletteMapping.h"

#include "platform/Screen.h"
#include "platform/ScreenImage.h"

namespace qw {
namespace {

constexpr std::uint8_t kTransparentColour = 0;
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

}  // namespace

std::uint8_t nearestDefaultColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto& palette = stretchedDefaultPalette();
  std::size_t nearest = 0;
  int nearestDistance = 0x7FFFFFFF;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const int distance = squared(palette[i][0] - red) + squared(palette[i][1] - green) +
                         squared(palette[i][2] - blue);
    if (distance < nearestDistance) {
      nearest = i;
      nearestDistance = distance;
    }
  }
  return static_cast<std::uint8_t>(nearest);
}

bool isDefaultTable(std::span<const PictureColour> table) {
  const Palette& palette = defaultPalette();
  if (table.size() > palette.size()) return false;
  for (std::size_t i = 0; i < table.size(); ++i) {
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
  const std::uint32_t colour =
      0x01000000u | std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
  Remembered& slot = remembered_[(colour * 2654435761u >> 20) % kRemembered];
  if (slot.colour != colour) slot = {colour, nearestDefaultColour(rgba[0], rgba[1], rgba[2])};
  return slot.index;
}

}  // namespace qw
