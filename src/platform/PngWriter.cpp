/*
 * Writes a palette picture to a PNG file through libpng. writeScreenPng turns the screen into an
 * image and passes it with the screen's palette to writeIndexedPng, which opens the file and
 * prepares the row pointers and colours for encode. encode reports failure as false;
 * writeIndexedPng turns that, or a failed open or close, into PngWriteError.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qw {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::array<png_color, 256> expandedPalette(const Palette& palette) {
  std::array<png_color, 256> colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {expandComponent(palette[i].red), expandComponent(palette[i].green),
                  expandComponent(palette[i].blue)};
  }
  return colours;
}

// libpng reports errors by longjmp, so everything with a destructor lives in the caller.
bool encode(std::FILE* file, int width, int height, png_bytep* rows, const png_color* colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 when first called; a libpng error in a later call lands here again with another
  // value, so this branch frees both structs for every failure.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& path, const ScreenImage& image,
                     const Palette& palette) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    throw PngWriteError("cannot write picture " + path.string() + ": " + std::strerror(errno));
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  auto* pixels = const_cast<png_bytep>(image.pixels.data());
  // Rows point into the image's own bytes, one per pixel: at width 320, row 2 starts at byte 640.
  for (int y = 0; y < image.height; ++y) rows[y] = pixels + y * image.width;
  const auto colours = expandedPalette(palette);
  const bool encoded = encode(file.get(), image.width, image.height, rows.data(), colours.data());
  // Closing writes out buffered bytes, so a full disk may show only here; release() keeps
  // FileCloser from closing the file again.
  const bool closed = std::fclose(file.release()) == 0;
  if (!encoded || !closed) throw PngWriteError("cannot write picture " + path.string());
}

void writeScreenPng(const std::filesystem::path& path, const Screen& screen) {
  writeIndexedPng(path, screenImage(screen), screen.palette());
}

}  // namespace qw
