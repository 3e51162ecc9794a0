// Alt+I's opening of a picture, decoded and mapped to the default palette for the screen's view,
// against libpng decoding the whole of the same picture to RGBA: BM_OpenAndMapPng/CASE beside
// BM_LibpngFullDecode/CASE.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "../tests/support/LibpngPictures.h"
#include "codecs/GifReader.h"
#include "codecs/PngPictureDecoder.h"
#include "files/PictureView.h"
#include "platform/Screen.h"

namespace qw {
namespace {

struct BenchPicture {
  int side;
  bool interlaced;
  std::vector<std::uint8_t> png;
};

// A smooth RGB picture, as photographs and drawings are.
void paintPlasma(int y, std::vector<png_byte>& row) {
  // The row holds three bytes for each pixel, so its length gives the width.
  for (std::size_t x = 0; x < row.size() / 3; ++x) {
    const double value = std::sin(static_cast<double>(x) / 16.0) + std::sin(y / 11.0) +
                         std::sin((static_cast<double>(x) + y) / 23.0);
    // The three sines add up to between -3 and 3, so the base value is 0 to 252, and each channel
    // adds another 60. The cast to a byte wraps: 252 + 120 = 372 becomes 116. A sum of 0 gives
    // 126, 186 and 246.
    for (std::size_t c = 0; c < 3; ++c)
      row[3 * x + c] = static_cast<png_byte>(static_cast<int>((value + 3.0) * 42.0) + 60 * c);
  }
}

std::vector<std::uint8_t> plasmaPng(int side, bool interlaced) {
  return testing::libpngRgbPicture(side, side, paintPlasma, {.interlaced = interlaced});
}

const BenchPicture& benchPicture(const std::string& name) {
  // Encoding happens on the first request for a name, and the entry then serves both benchmarks of
  // that case.
  static std::map<std::string, BenchPicture> pictures;
  auto found = pictures.find(name);
  if (found != pictures.end()) return found->second;
  const bool interlaced = name.ends_with("_interlaced");
  // Only the start of the name counts, so "medium" and "medium_interlaced" are both 1024 pixels
  // square; "large" falls through to 4096.
  const int side = name.starts_with("screen") ? 320 : name.starts_with("medium") ? 1024 : 4096;
  return pictures.emplace(name, BenchPicture{side, interlaced, plasmaPng(side, interlaced)})
      .first->second;
}

void BM_OpenAndMapPng(benchmark::State& state, const std::string& name) {
  const BenchPicture& picture = benchPicture(name);
  for (auto _ : state) {
    SpanReader input(picture.png);
    // The view both names the window to decode, at the picture's top left corner, and receives the
    // decoded rows. It is made anew for each iteration, so its setting up is timed as well.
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
    // libpng refuses an image structure that was not zeroed and given this version first.
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, picture.png.data(), picture.png.size()) == 0) {
      state.SkipWithError("libpng failed");
      // There is no image to finish after a failed start, so the loop is left at once.
      break;
    }
    // Must come after the start of the read, which fills in the file's own format, and before the
    // size is worked out from it. At four bytes a pixel, the 1024 square picture needs 4,194,304
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without gaps, and no background is needed because the
    // output keeps its alpha channel. The call releases libpng's state whether it succeeds or
    // fails, so nothing is left to free.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0)
      state.SkipWithError("libpng failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

// Registers both benchmarks under the same case name, which puts their times side by side; the
// lambda runs during static initialisation.
const int registered = [] {
  for (const std::string name :
       {"screen", "medium", "large", "screen_interlaced", "medium_interlaced"}) {
    benchmark::RegisterBenchmark(("BM_OpenAndMapPng/" + name).c_str(), BM_OpenAndMapPng, name)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_LibpngFullDecode/" + name).c_str(), BM_LibpngFullDecode, name)
        ->Unit(benchmark::kMicrosecond);
  }
  return 0;
}();

}  // namespace
}  // namespace qw
