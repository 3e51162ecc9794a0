#pragma once

// RGB pictures written by libpng itself, for tests that need more than a committed file holds.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qw::testing {

// Fills row y of an RGB picture, three bytes a pixel.
using RowPainter = std::function<void(int y, std::vector<png_byte>& row)>;

inline void appendPngBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

struct PngLayout {
  bool interlaced = false;
  int strategy = Z_DEFAULT_STRATEGY;  // Z_RLE keeps a large even picture quick to write
};

// An 8-bit RGB PNG, unfiltered.
inline std::vector<std::uint8_t> libpngRgbPicture(int width, int height, const RowPainter& paint,
                                                  PngLayout layout = {}) {
  std::vector<std::uint8_t> bytes;
  std::vector<png_byte> row(static_cast<std::size_t>(3 * width));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, appendPngBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, layout.strategy);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);  // libpng picks each pass's pixels
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < height; ++y) {
        paint(y, row);
        png_write_row(png, row.data());
      }
    }
    png_write_end(png, info);
  } else {
    bytes.clear();
  }
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace qw::testing
