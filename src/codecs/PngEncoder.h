#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace qw {

// Red, green and blue bytes for each of the 256 colours.
constexpr std::size_t kPngPaletteBytes = 256 * 3;
using PngPalette = std::span<const std::uint8_t, kPngPaletteBytes>;

// The encoder could not make the picture (its size does not match its pixels, or the encoder
// itself failed).
class PngEncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An 8-bit indexed PNG of the pixels (one byte each, row by row), returned as its bytes: the
// caller decides where they go. With a transparent index, a tRNS chunk makes that colour, and
// only that one, fully transparent.
std::string encodeIndexedPng(int width, int height, std::span<const std::uint8_t> pixels,
                             PngPalette palette,
                             std::optional<std::uint8_t> transparentIndex = std::nullopt);

}  // namespace qw
