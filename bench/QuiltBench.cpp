// The quilt screen's picture: drawn again and again as its loop draws it, held to copying a
// whole screen's bytes (BM_Memcpy64K), and its first picture after the editor's tile changed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/MainLoop.h"
#include "editor/Editor.h"
#include "editor/Keys.h"
#include "files/QuiltFile.h"
#include "files/QuiltFileCommands.h"
#include "files/TileFile.h"
#include "platform/Frontend.h"
#include "platform/Platform.h"
#include "screens/QuiltScreen.h"

namespace qw {
namespace {

// Brings the queued keys, and after them one frame's key (or none) for each iteration of the
// benchmark, so that the quilt screen draws once for each; then ESC, which leaves it.
class DrawingFrontend : public Frontend {
 public:
  std::deque<std::string> keys{" "};  // the splash screen's
  benchmark::State* drawing = nullptr;
  std::function<std::string()> frameKey = [] { return std::string(); };

  void waitRetrace() override {}
  std::string pollKey() override {
    if (!keys.empty()) {
      std::string key = std::move(keys.front());
      keys.pop_front();
      return key;
    }
    if (drawing && drawing->KeepRunning()) return frameKey();
    return std::string(1, keys::kEscape);
  }
  bool waitKey(std::optional<double>) override { return true; }
  std::optional<EndRequest> takeEndRequest() override { return std::nullopt; }
  void show() override {}
  void idleFrame() override {}
  void pause(double) override {}
  double secondsSinceMidnight() override { return 0; }
  void beep() override {}
  void holdFailureScreen() override {}
};

// A folder of its own with four tiles, A to D, each of many colours.
class TileFolder {
 public:
  TileFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiltworks-bench-XXXXXX");
    path_ = mkdtemp(pattern.data());
    for (int tile = 0; tile < 4; ++tile) {
      TileGrid grid;
      for (int x = 0; x < TileGrid::kSize; ++x) {
        for (int y = 0; y < TileGrid::kSize; ++y)
          grid(x, y) = static_cast<float>((tile * 64 + x * 15 + y) % 256);
      }
      std::ofstream(path_ / (std::string(1, static_cast<char>('A' + tile)) + ".tsv"))
          << tileFileText(grid);
    }
  }
  ~TileFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct QuiltBench {
  TileFolder folder;
  DrawingFrontend* frontend = nullptr;
  Platform platform{folder.path(), [this](const Screen&) {
                      auto made = std::make_unique<DrawingFrontend>();
                      frontend = made.get();
                      return made;
                    }};
  Editor editor{platform};

  explicit QuiltBench(int width, int height) {
    startEditor(editor);
    editor.quilt.emplace();
    editor.quilt->startOn(Quilt(width, height));
  }
};

// The screen full of tiles, each of the eight placements among them.
void fillView(Quilt& quilt) {
  for (int y = 0; y < quilt.height(); ++y) {
    for (int x = 0; x < quilt.width(); ++x) {
      const int n = y * quilt.width() + x;
      quilt.cellToChange(x, y) = {std::string(1, static_cast<char>('A' + n % 4)) + ".tsv",
                                  {static_cast<std::uint8_t>(n / 4 % 4), n / 16 % 2 == 1}};
    }
  }
}

// The whole screen drawn again, cells and status line, as after anything else drew on it.
void BM_DrawQuiltScreen(benchmark::State& state) {
  QuiltBench bench(quiltLayout::kViewColumns, quiltLayout::kViewRows);
  fillView(bench.editor.quilt->quilt);
  bench.frontend->drawing = &state;
  Screen& screen = bench.platform.screen;
  bench.frontend->frameKey = [&screen] {
    screen.plotPixel(0, 0, 1);
    return std::string();
  };
  quiltCommand(bench.editor);
}
BENCHMARK(BM_DrawQuiltScreen);

// The largest quilt, every cell named, alternating the four tiles and the eight placements.
Quilt fullQuilt(int width, int height, int tiles) {
  Quilt quilt(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int n = y * width + x;
      quilt.cellToChange(x, y) = {std::string(1, static_cast<char>('A' + n % tiles)) + ".tsv",
                                  {static_cast<std::uint8_t>(n % 4), n / 4 % 2 == 1}};
    }
  }
  return quilt;
}

// A 256 x 256 quilt read from its file and its screen shown: the first picture, then ESC.
void BM_OpenQuilt256(benchmark::State& state) {
  QuiltBench bench(1, 1);
  std::ofstream(bench.folder.path() / "BIG.quilt")
      << quiltFileText(fullQuilt(Quilt::kMaxSide, Quilt::kMaxSide, 4));
  for (auto _ : state) {
    if (!openQuiltFile(bench.editor, "BIG.quilt")) state.SkipWithError("the quilt did not open");
    quiltCommand(bench.editor);
  }
}
BENCHMARK(BM_OpenQuilt256)->Unit(benchmark::kMillisecond);

// S on a 256 x 256 quilt: written beside its file and renamed over it once on the disk.
void BM_SaveQuilt256(benchmark::State& state) {
  QuiltBench bench(1, 1);
  bench.editor.quilt->startOn(fullQuilt(Quilt::kMaxSide, Quilt::kMaxSide, 4));
  bench.editor.quilt->fileName = "BIG.quilt";
  for (auto _ : state) saveQuiltCommand(bench.editor);
}
BENCHMARK(BM_SaveQuilt256)->Unit(benchmark::kMillisecond);

// Alt+Q after a change of the editor's tile, which 10,000 cells of the quilt show: the quilt
// screen's first picture, then ESC.
void BM_QuiltFirstFrameAfterTileChange(benchmark::State& state) {
  QuiltBench bench(1, 1);
  bench.editor.state.FileName = "A";
  bench.editor.quilt->startOn(fullQuilt(100, 100, 1));
  float colour = 0;
  for (auto _ : state) {
    colour = colour == 255 ? 0 : colour + 1;
    bench.editor.state.Tile(0, 0) = colour;
    quiltCommand(bench.editor);
  }
}
BENCHMARK(BM_QuiltFirstFrameAfterTileChange)->Unit(benchmark::kMicrosecond);

// A frame of the quilt loop after an arrow key: the key's work and the picture it leaves, over
// the screen full of tiles (0) or a full 256 x 256 quilt (256), whose every key compares the
// quilt with its saved copy and its last undo step.
void BM_QuiltCursorKeyFrame(benchmark::State& state) {
  QuiltBench bench(quiltLayout::kViewColumns, quiltLayout::kViewRows);
  if (state.range(0) == 0) {
    fillView(bench.editor.quilt->quilt);
  } else {
    const int side = static_cast<int>(state.range(0));
    bench.editor.quilt->startOn(fullQuilt(side, side, 4));
  }
  bench.frontend->drawing = &state;
  bool right = false;
  bench.frontend->frameKey = [&right] {
    right = !right;
    return std::string(right ? keys::kRight : keys::kLeft);
  };
  quiltCommand(bench.editor);
}
BENCHMARK(BM_QuiltCursorKeyFrame)->Arg(0)->Arg(Quilt::kMaxSide);

}  // namespace
}  // namespace qw
