// Alt+I's opening of a picture, decoded and mapped to the default palette for the screen's view,
// against libpng decoding the whole of the same picture: BM_OpenAndMapPng/CASE beside
// BM_LibpngFullDecode/CASE.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "files/GifReader.h"
#include "files/PictureView.h"
#include "files/PngPictureDecoder.h"
#include "platform/Screen.h"

namespace qw {
namespace {

struct BenchPicture {
  int side;
  bool interlaced;
  std::vector<std::uint8_t> png;
};

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// A smooth RGB picture, as photographs and drawings are, written by libpng.
std::vector<std::uint8_t> plasmaPng(int side, bool interlaced) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  std::vector<std::vector<png_byte>> image;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &bytes, appendBytes, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(side), static_cast<png_uint_32>(side), 8,
                 PNG_COLOR_TYPE_RGB, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < side; ++y) {
      image.emplace_back(static_cast<std::size_t>(3 * side));
      for (int x = 0; x < side; ++x) {
        const double value = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0);
        for (int c = 0; c < 3; ++c)
          image.back()[static_cast<std::size_t>(3 * x + c)] =
              static_cast<png_byte>(static_cast<int>((value + 3.0) * 42.0 + 60 * c) & 0xFF);
      }
    }
    for (auto& line : image) rows.push_back(line.data());
    png_write_image(png, rows.data());
    png_write_end(png, info);
  }
  png_destroy_write_struct(&png, &info);
  return bytes;
}

const BenchPicture& benchPicture(const std::string& name) {
  static std::map<std::string, BenchPicture> pictures;
  auto found = pictures.find(name);
  if (found != pictures.end()) return found->second;
  const bool interlaced = name.ends_with("_interlaced");
  const int side = name.starts_with("screen") ? 320 : name.starts_with("medium") ? 1024 : 4096;
  return pictures.emplace(name, BenchPicture{side, interlaced, plasmaPng(side, interlaced)})
      .first->second;
}

void BM_OpenAndMapPng(benchmark::State& state, const std::string& name) {
  const BenchPicture& picture = benchPicture(name);
  for (auto _ : state) {
    SpanReader input(picture.png);
    PictureView view({0, 0, Screen::kWidth, Screen::kHeight});
    if (decodePngPicture(input, view.window(), view).outcome != PictureOutcome::kDecoded)
      state.SkipWithError("not decoded");
    benchmark::DoNotOptimize(view.pixels().data());
  }
}

void BM_LibpngFullDecode(benchmark::State& state, const std::string& name) {
  const BenchPicture& picture = benchPicture(name);
  std::vector<png_byte> pixels;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, picture.png.data(), picture.png.size()) == 0) {
      state.SkipWithError("libpng failed");
      break;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
      state.SkipWithError("libpng failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

const int registered = [] {
  for (const std::string name :
       {"screen", "medium", "large", "screen_interlaced", "medium_interlaced"}) {
    benchmark::RegisterBenchmark(("BM_OpenAndMapPng/" + name).c_str(), BM_OpenAndMapPng, name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_LibpngFullDecode/" + name).c_str(), BM_LibpngFullDecode,
                                 name)
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}();

}  // namespace
}  // namespace qw
