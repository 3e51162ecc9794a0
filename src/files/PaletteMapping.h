#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "codecs/PictureCodec.h"

namespace qw {

// A picture's colours in the default palette, as tiles hold them.

// The default colour nearest to an 8-bit colour (the palette stretched as in exported
// pictures), the lowest index on a tie.
std::uint8_t nearestDefaultColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// Whether every entry of the table is the default palette's entry of its index, read as the
// screen reads a colour table (8-bit components to 6 bits).
bool isDefaultTable(std::span<const PictureColour> table);

// What each index of an indexed picture becomes: itself with a default table or none, else the
// nearest default colour of its entry (black past the table's end); 0 when transparent.
std::array<std::uint8_t, 256> indexColours(const PictureHeader& header);

// How colours that are not the palette's own become default colours.
enum class Mapping {
  kNearest,  // each to its nearest default colour
  kOrdered,  // an 8 x 8 ordered dither by the pixel's place in the picture, then the nearest
};

// Turns RGBA pixels into default colours: 0 where mostly transparent (alpha below half).
// Remembers the latest colours it met, as pictures repeat theirs.
class ColourMatcher {
 public:
  std::uint8_t match(const std::uint8_t* rgba);
  // The same through the ordered dither, for a pixel at that place of the picture; a default
  // colour itself (its components stretched as exported pictures have them) stays that colour.
  std::uint8_t matchAt(const std::uint8_t* rgba, int x, int y);

 private:
  static constexpr std::size_t kRemembered = 4096;
  struct Remembered {
    std::uint32_t colour = 0;  // 0x01RRGGBB once set
    std::uint8_t index = 0;
  };
  std::array<Remembered, kRemembered> remembered_{};
};

}  // namespace qw
