/*
 * Times one editor redraw and one main loop pass, idle and with tracing on, beside a plain copy of
 * a screen's worth of bytes. Each editor benchmark builds its own BenchEditor before its timed
 * loop, so start-up and the filling of the tile are not measured. The frontend inside returns at
 * once from every call, which leaves only the program's own work in the figures.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/MainLoop.h"
#include "app/WindowSession.h"
#include "editor/EditorScreen.h"
#include "platform/Frontend.h"
#include "platform/Platform.h"

namespace qw {
namespace {

// Never waits and, after the key that passes the splash screen, never brings a key: measures
// the editor's own work per frame.
class IdleFrontend : public Frontend {
 public:
  void waitRetrace() override {}
  std::string pollKey() override { return std::exchange(splashKey_, ""); }
  bool waitKey(std::optional<double>) override { return false; }
  std::optional<EndRequest> takeEndRequest() override { return std::nullopt; }
  void show() override {}
  void idleFrame() override {}
  void pause(double) override {}
  double secondsSinceMidnight() override { return 0; }
  void beep() override {}
  void holdFailureScreen() override {}

 private:
  std::string splashKey_ = " ";
};

struct BenchEditor {
  // The order of these members matters: the editor is built from the platform and the session from
  // the editor, and C++ initialises members in the order of declaration.
  Platform platform{std::filesystem::temp_directory_path(),
                    [](const Screen&) { return std::make_unique<IdleFrontend>(); }};
  Editor editor{platform};
  WindowSession session{editor};
  BenchEditor() {
    startEditor(editor);
    for (int x = 0; x < 15; ++x) {
      // Gives the 225 cells distinct values from 0 to 224; cell (2, 3) gets 2 * 15 + 3 = 33.
      for (int y = 0; y < 15; ++y) editor.state.Tile(x, y) = static_cast<float>(x * 15 + y);
    }
    editor.state.BufferTile = editor.state.Tile;
  }
};

// The reference for the redraw: copying a whole screen's worth of bytes.
void BM_Memcpy64K(benchmark::State& state) {
  std::vector<std::uint8_t> from(Screen::kWidth * Screen::kHeight, 7);
  std::vector<std::uint8_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // Nothing else reads the copy, so without these two calls the compiler could drop the memcpy.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64K);

void BM_RedrawEditor(benchmark::State& state) {
  BenchEditor bench;
  for (auto _ : state) {
    redrawEditor(bench.editor);
    benchmark::DoNotOptimize(bench.platform.screen.pixels().data());
  }
}
BENCHMARK(BM_RedrawEditor);

void BM_MainLoopPassIdle(benchmark::State& state) {
  BenchEditor bench;
  for (auto _ : state) runMainLoopPass(bench.editor, bench.session);
}
BENCHMARK(BM_MainLoopPassIdle);

void BM_MainLoopPassTracing(benchmark::State& state) {
  BenchEditor bench;
  // Set once, before timing; the passes share one editor, so each starts from the state the last
  // one left.
  bench.editor.state.TraceOn = 1;
  for (auto _ : state) runMainLoopPass(bench.editor, bench.session);
}
BENCHMARK(BM_MainLoopPassTracing);

}  // namespace
}  // namespace qw
