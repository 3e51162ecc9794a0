/*
 * Decodes PNG files through libpng in two ways: as stored, with palette and raw rows, or converted
 * to RGBA whatever the file's format. Both take the size of a row from libpng, make one buffer for
 * the whole picture and let libpng write into it. Errors inside libpng jump back to the setjmp
 * branch, which frees its structures. Callers get an empty result instead of an exception.
 */
#pragma once

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace qw::testing {

// A PNG as libpng decodes it, without transformations.
struct DecodedPng {
  int width = 0;
  int height = 0;
  // -1 is no libpng colour type, while 0 is a real one (grey), so an unread picture cannot pass
  // for a grey one.
  int colourType = -1;
  int bitDepth = 0;
  std::vector<png_color> palette;
  std::vector<png_byte> pixels;  // row by row, one byte a pixel for 8-bit pictures
};

inline bool decodePngInto(std::FILE* file, DecodedPng& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.colourType = png_get_color_type(png, info);
  out.bitDepth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) out.palette.assign(colours, colours + count);
  // Bytes, not pixels: a 4-bit picture 5 pixels wide has rows of 3 bytes.
  const auto rowBytes = png_get_rowbytes(png, info);
  out.pixels.resize(rowBytes * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) png_read_row(png, out.pixels.data() + y * rowBytes, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline DecodedPng readPng(const std::filesystem::path& path) {
  DecodedPng decoded;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return decoded;
  // A failure halfway may have set the size or some rows already, so all of it is dropped.
  if (!decodePngInto(file, decoded)) decoded = DecodedPng{};
  std::fclose(file);
  return decoded;
}

// A PNG of any kind as 8-bit RGBA, four bytes a pixel, row by row; empty when it cannot be read.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<png_byte> pixels;
};

inline RgbaPicture readRgba(const std::filesystem::path& path) {
  RgbaPicture picture;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return RgbaPicture{};
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);  // palette, low bit depths and tRNS to RGB(A)
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds opaque alpha only where there is none; alpha from the file or its tRNS stays.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Must follow the transformations: only then does the row size count four bytes a pixel, 40 for
  // a width of 10.
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  const auto rowBytes = png_get_rowbytes(png, info);
  picture.pixels.resize(rowBytes * static_cast<std::size_t>(picture.height));
  std::vector<png_bytep> rows;
  for (int y = 0; y < picture.height; ++y) rows.push_back(picture.pixels.data() + y * rowBytes);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

}  // namespace qw::testing
