// Headless throughput: a whole run of the program over a key script of cursor keys, the script
// read and checked as the program reads it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "cli/Application.h"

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

constexpr int kChangingKeys = 100'000;

// A pixel set, then moved one place right, wrapping, by every key: each key changes the tile.
std::string changingKeyScript() {
  std::string script = "  ";
  script.append(kChangingKeys, '.');
  return script;
}

// The same changing keys without and with records of the unsaved tile, in one run: the
// counter "with_records_ratio" is the keys per second with records over those without.
void BM_HeadlessChangingKeysWithRecords(benchmark::State& state) {
  const std::string script = changingKeyScript();
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path records = folder / "quiltworks-bench-records";
  using Clock = std::chrono::steady_clock;
  Clock::duration plain{};
  Clock::duration kept{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (runHeadless(folder, script, "") != 0) state.SkipWithError("the run failed");
    // A record left by the last run would be offered, and the keys would answer it.
    std::filesystem::remove_all(records);
    const Clock::time_point middle = Clock::now();
    if (runHeadlessKeepingRecords(folder, script, records) != 0)
      state.SkipWithError("the run with records failed");
    const Clock::time_point end = Clock::now();
    plain += middle - start;
    kept += end - middle;
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
  std::filesystem::remove_all(records);
  const double keys = static_cast<double>(state.iterations()) * kChangingKeys;
  const double plainRate = keys / std::chrono::duration<double>(plain).count();
  const double keptRate = keys / std::chrono::duration<double>(kept).count();
  state.counters["keys_per_s"] = plainRate;
  state.counters["keys_per_s_with_records"] = keptRate;
  state.counters["with_records_ratio"] = keptRate / plainRate;
}
BENCHMARK(BM_HeadlessChangingKeysWithRecords)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qw
