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

// A frame of the quilt loop after an arrow key over the screen full of tiles: the key's work
// and the picture it leaves.
void BM_QuiltCursorKeyFrame(benchmark::State& state) {
  QuiltBench bench(quiltLayout::kViewColumns, quiltLayout::kViewRows);
  fillView(bench.editor.quilt->quilt);
  bench.frontend->drawing = &state;
  bool right = false;
  bench.frontend->frameKey = [&right] {
    right = !right;
    return std::string(right ? keys::kRight : keys::kLeft);
  };
  quiltCommand(bench.editor);
}
BENCHMARK(BM_QuiltCursorKeyFrame);

}  // namespace
}  // namespace qw
