// The quilt's map export and the tileset export stay linear: each benchmark times a small and a
// large case in one run, and its counter is the time per cell (or per tile) of the large one over
// that of the small one, about 1 (below 1 while the fixed costs, the sheet and the disk's
// flushes, weigh more on the small case).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cli/CommandLine.h"
#include "cli/QuiltExports.h"
#include "cli/SheetExport.h"
#include "platform/Failure.h"

namespace qw {
namespace {

using Clock = std::chrono::steady_clock;

// A folder of its own under the temporary one, removed at the end.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& name) {
    std::random_device entropy;
    path_ = std::filesystem::temp_directory_path() /
            ("quiltworks-bench-" + name + "-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

std::string tileText(int seed) {
  std::string text;
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 15; ++x) text += (x ? "," : "") + std::to_string((seed + x * y) % 256);
    text += "\r\n";
  }
  return text;
}

constexpr int kQuiltTiles = 16;
constexpr const char* kPlacements[] = {"r0", "r90", "r180", "r270", "m0", "m90", "m180", "m270"};

// Every cell full, the tiles and placements varying from cell to cell.
std::string fullQuilt(int side) {
  std::string text =
      "quiltworks quilt 1\r\nsize " + std::to_string(side) + " " + std::to_string(side) + "\r\n";
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      text += "cell " + std::to_string(x) + " " + std::to_string(y) + " " +
              kPlacements[(x + 3 * y) % 8] + " T" + std::to_string((x * 7 + y) % kQuiltTiles) +
              ".tsv\r\n";
    }
  }
  return text + "end\r\n";
}

double secondsOf(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Whether an export ran to its end; one that fails ends the run with ProgramExit.
template <typename Export>
bool exported(Export&& run) {
  try {
    run();
    return true;
  } catch (const ProgramExit&) {
    return false;
  }
}

void BM_ExportTmxPerCell64vs256(benchmark::State& state) {
  const BenchFolder folder("tmx");
  for (int tile = 0; tile < kQuiltTiles; ++tile)
    folder.write("T" + std::to_string(tile) + ".tsv", tileText(tile));
  folder.write("small.quilt", fullQuilt(64));
  folder.write("large.quilt", fullQuilt(256));
  Clock::duration small{};
  Clock::duration large{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!exported([&] { exportQuiltMap("small.tmx", "small.quilt", folder.path()); }))
      state.SkipWithError("the small export failed");
    const Clock::time_point middle = Clock::now();
    if (!exported([&] { exportQuiltMap("large.tmx", "large.quilt", folder.path()); }))
      state.SkipWithError("the large export failed");
    const Clock::time_point end = Clock::now();
    small += middle - start;
    large += end - middle;
    state.SetIterationTime(secondsOf(end - start));
  }
  const auto runs = static_cast<double>(state.iterations());
  const double perSmallCell = secondsOf(small) / (runs * 64.0 * 64.0);
  const double perLargeCell = secondsOf(large) / (runs * 256.0 * 256.0);
  state.counters["us_per_cell_64"] = perSmallCell * 1e6;
  state.counters["us_per_cell_256"] = perLargeCell * 1e6;
  state.counters["per_cell_ratio"] = perLargeCell / perSmallCell;
}
BENCHMARK(BM_ExportTmxPerCell64vs256)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExportSheetPerTile1000vs10000(benchmark::State& state) {
  const BenchFolder few("sheet-1000");
  const BenchFolder many("sheet-10000");
  for (int tile = 0; tile < 10'000; ++tile) {
    const std::string name = "tile" + std::to_string(tile) + ".tsv";
    const std::string text = tileText(tile);
    if (tile < 1'000) few.write(name, text);
    many.write(name, text);
  }
  Clock::duration small{};
  Clock::duration large{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    if (!exported([&] { exportTileSheet({"sheet.png"}, "", few.path()); }))
      state.SkipWithError("the export of 1,000 tiles failed");
    const Clock::time_point middle = Clock::now();
    if (!exported([&] { exportTileSheet({"sheet.png"}, "", many.path()); }))
      state.SkipWithError("the export of 10,000 tiles failed");
    const Clock::time_point end = Clock::now();
    small += middle - start;
    large += end - middle;
    state.SetIterationTime(secondsOf(end - start));
  }
  const auto runs = static_cast<double>(state.iterations());
  const double perFew = secondsOf(small) / (runs * 1'000.0);
  const double perMany = secondsOf(large) / (runs * 10'000.0);
  state.counters["us_per_tile_1000"] = perFew * 1e6;
  state.counters["us_per_tile_10000"] = perMany * 1e6;
  state.counters["per_tile_ratio"] = perMany / perFew;
}
BENCHMARK(BM_ExportSheetPerTile1000vs10000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qw
