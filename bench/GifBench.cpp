// Our GIF reader, drawing onto the screen from bytes in memory, against giflib's DGifGetLine
// decoding the same rows of the same file: BM_ReadGif/CASE beside BM_GiflibSameRows/CASE.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "../tests/support/GifFixtures.h"
#include "codecs/GifReader.h"
#include "files/GifImport.h"
#include "platform/Screen.h"

namespace qw {
namespace {

// A smooth 256-colour picture, as drawn pictures are: long runs and repeated strings.
testing::GifPicture plasmaPicture(int width, int height, bool interlaced) {
  // Supplies a picture of the right size and layout, whose noise pixels are then all overwritten,
  // row by row.
  testing::GifPicture picture = testing::noisePicture(0, 0, width, height, interlaced, 7, 1);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double value = std::sin(x / 16.0) + std::sin(y / 11.0) + std::sin((x + y) / 23.0) +
                           std::sin(std::hypot(x - 160.0, y - 100.0) / 9.0);
      // The four sines add up to between -4 and 4, so the scaled value lies between 0 and 255.2
      // and is cut to at most 255. A sum of 0 gives 4 * 31.9 = 127.6, stored as 127.
      picture.image.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<int>((value + 4.0) * 31.9) & 0xFF;
    }
  }
  return picture;
}

struct BenchCase {
  std::string bytes;
  int giflibRows;  // the rows that reach the screen, in file order
};

BenchCase makeCase(const std::string& name) {
  const bool interlaced = name.ends_with("_interlaced");
  if (name == "big") {
    // Not interlaced, so the rows the screen shows are simply the first ones in the file, and
    // giflib can stop after them.
    const auto picture = testing::noisePicture(0, 0, 4000, 3000, false, 7, 3);
    return {testing::encodeWithGiflib(picture), Screen::kHeight};
  }
  // Interlaced rows come in four passes, here of 8192, 8192, 16384 and 32767 rows. Row 199 is the
  // 100th of the last pass, so 32768 + 100 = 32868 rows pass before a screen of 200 is done. The
  // row count of 0 is not read, as this case is registered for our reader alone.
  if (name == "huge_interlaced") return {testing::plainLongCodesGif(65535, 65535, true, 42), 0};
  const auto picture = name.starts_with("noise")
                           ? testing::noisePicture(0, 0, 320, 200, interlaced, 7, 2)
                           : plasmaPicture(320, 200, interlaced);
  return {testing::encodeWithGiflib(picture), Screen::kHeight};
}

const BenchCase& benchCase(const std::string& name) {
  // Kept for the whole run, so a picture is encoded once however often the library calls its
  // benchmarks. Adding to a std::map does not move its entries, so references returned earlier
  // stay valid.
  static std::map<std::string, BenchCase> cases;
  auto found = cases.find(name);
  if (found == cases.end()) found = cases.emplace(name, makeCase(name)).first;
  return found->second;
}

// The span only borrows the bytes: the string must outlive it, as the cached cases do.
std::span<const std::uint8_t> bytesOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

void BM_ReadGif(benchmark::State& state, const std::string& name) {
  const BenchCase& picture = benchCase(name);
  Screen screen;
  for (auto _ : state) {
    // A new reader for each iteration, so that each starts at the first byte of the file.
    SpanReader input(bytesOf(picture.bytes));
    if (!showGif(screen, input)) state.SkipWithError("rejected");
    benchmark::DoNotOptimize(screen.pixels().data());
  }
}

void BM_GiflibSameRows(benchmark::State& state, const std::string& name) {
  const BenchCase& picture = benchCase(name);
  std::vector<GifPixelType> line;
  for (auto _ : state) {
    testing::MemoryInput input{picture.bytes};
    int error = 0;
    // Opening and closing are timed too, since our reader also starts from the raw bytes in each
    // iteration.
    GifFileType* gif = DGifOpen(&input, testing::readFromMemory, &error);
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // The order of the checks matters: a null handle stops the chain before it is used, and
    // gif->Image is filled only by DGifGetImageDesc. A file whose first record is not an image
    // counts as a failure.
    bool ok = gif != nullptr && DGifGetRecordType(gif, &record) == GIF_OK &&
              record == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK;
    // DGifGetLine writes a full row, so the buffer must have the picture's width first; later
    // iterations find it already large enough.
    if (ok) line.resize(static_cast<std::size_t>(gif->Image.Width));
    for (int row = 0; ok && row < picture.giflibRows; ++row) {
      ok = DGifGetLine(gif, line.data(), gif->Image.Width) == GIF_OK;
    }
    if (!ok) state.SkipWithError("giflib failed");
    benchmark::DoNotOptimize(line.data());
    // Also reached when decoding failed, so that every handle opened is closed.
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
}

void registerReadGif(const std::string& name) {
  benchmark::RegisterBenchmark(("BM_ReadGif/" + name).c_str(), BM_ReadGif, name)
      ->Unit(benchmark::kMicrosecond);
}

// The constant exists for its initialiser, which registers the cases during static initialisation;
// their names are put together at run time.
const int registered = [] {
  for (const std::string name :
       {"noise", "plasma", "noise_interlaced", "plasma_interlaced", "big"}) {
    registerReadGif(name);
    benchmark::RegisterBenchmark(("BM_GiflibSameRows/" + name).c_str(), BM_GiflibSameRows, name)
        ->Unit(benchmark::kMicrosecond);
  }
  // 65535 x 65535: giflib would take seconds for the 32868 rows before the screen is done.
  registerReadGif("huge_interlaced");
  return 0;
}();

}  // namespace
}  // namespace qw
