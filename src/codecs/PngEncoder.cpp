/*
 * Turns one byte a pixel and a 256-colour palette into an indexed PNG held in a string.
 * encodeIndexedPng checks the size and builds the colour, row and alpha tables; encode then runs
 * libpng over them, and appendBytes adds each piece of output to the string. The tables stay in
 * the caller, so an error inside libpng can jump back into encode, which returns false, and the
 * caller throws PngEncodeError.
 */
#include "codecs/PngEncoder.h"

#include <png.h>

#include <array>
#include <vector>

namespace qw {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp /*png*/) {}

// libpng reports errors by longjmp, so everything with a destructor lives in the caller.
bool encode(std::string& out, int width, int height, png_bytep* rows, const png_color* colours,
            const std::vector<png_byte>& alphas) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below comes back here with a nonzero setjmp value, so this one
  // branch frees the structs both for that and for a missing info struct.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  if (!alphas.empty())
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encodeIndexedPng(int width, int height, std::span<const std::uint8_t> pixels,
                             PngPalette palette, std::optional<std::uint8_t> transparentIndex) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw PngEncodeError("a picture's pixels do not fill its size");
  std::array<png_color, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // png_write_image takes non-const rows, hence the cast; the row pointers lead into the caller's
  // pixels, with no copy made.
  auto* first = const_cast<png_bytep>(pixels.data());
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = first + y * static_cast<std::size_t>(width);
  // Entries after the last one listed are opaque, so the table ends at the transparent one.
  std::vector<png_byte> alphas;
  if (transparentIndex) {
    // Index 5 gives six entries, five of 255 and a last one of 0; index 0 gives a single 0.
    alphas.assign(static_cast<std::size_t>(*transparentIndex) + 1, 255);
    alphas.back() = 0;
  }
  std::string out;
  if (!encode(out, width, height, rows.data(), colours.data(), alphas))
    throw PngEncodeError("the PNG encoder failed");
  return out;
}

}  // namespace qw
