// Decoding a full-screen noise picture, which fills the string table again and again: our
// reader against giflib's on the same file.
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../tests/support/GifFixtures.h"
#include "files/GifReader.h"
#include "platform/Files.h"
#include "platform/Screen.h"

namespace qw {
namespace {

constexpr std::string_view kName = "noise.gif";

// A folder holding the picture for the length of the run.
struct NoiseFile {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quiltworks-gif-bench-" + std::to_string(getpid()));
  NoiseFile() {
    std::filesystem::create_directories(folder);
    const auto picture = testing::noisePicture(0, 0, Screen::kWidth, Screen::kHeight, false, 7, 1);
    std::ofstream(folder / kName, std::ios::binary) << testing::encodeWithGiflib(picture);
  }
  ~NoiseFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const NoiseFile& noiseFile() {
  static const NoiseFile file;
  return file;
}

void BM_ReadGifNoise(benchmark::State& state) {
  Files files(noiseFile().folder);
  Screen screen;
  for (auto _ : state) {
    if (!readGif(screen, files, kName)) state.SkipWithError("rejected");
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * Screen::kWidth * Screen::kHeight);
}
BENCHMARK(BM_ReadGifNoise);

void BM_GiflibSlurpNoise(benchmark::State& state) {
  const std::string path = (noiseFile().folder / kName).string();
  for (auto _ : state) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
    if (gif != nullptr) {
      benchmark::DoNotOptimize(gif->SavedImages);
      DGifCloseFile(gif, &error);
    }
  }
  state.SetItemsProcessed(state.iterations() * Screen::kWidth * Screen::kHeight);
}
BENCHMARK(BM_GiflibSlurpNoise);

}  // namespace
}  // namespace qw
