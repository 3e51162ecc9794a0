#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "support/PngReadBack.h"

namespace qw::testing {

// A screenshot read back: one colour index a pixel, row by row.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads an 8-bit palette PNG, as the shots are written, without turning indices into colours.
inline IndexedPicture readIndexedPng(const std::filesystem::path& path) {
  DecodedPng png = readPng(path);
  if (png.colourType != PNG_COLOR_TYPE_PALETTE || png.bitDepth != 8)
    throw std::runtime_error("not an 8-bit indexed PNG " + path.string());
  return {png.width, png.height, std::move(png.pixels)};
}

}  // namespace qw::testing
