// Headless throughput: a whole run of the program over a key script of cursor keys, the script
// read and checked as the program reads it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/Application.h"

namespace qw {
namespace {

constexpr int kCursorKeys = 100'000;

std::string cursorKeyScript() {
  std::string script = " ";  // the splash screen's key
  for (int i = 0; i < kCursorKeys / 2; ++i) script += "<right><left>";
  return script;
}

void BM_HeadlessCursorKeys(benchmark::State& state) {
  const std::string script = cursorKeyScript();
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  for (auto _ : state) {
    if (runHeadless(folder, script, "") != 0) state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * kCursorKeys);
}
BENCHMARK(BM_HeadlessCursorKeys)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qw
