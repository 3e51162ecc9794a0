// A picture far larger than the screen opens within bounded memory: the program, run headless,
// takes a piece of a 16384 x 16384 RGB PNG (a gigabyte as RGBA, written by libpng) with its
// peak memory measured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/LibpngPictures.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

constexpr int kSide = 16384;
constexpr long kMemoryLimitKilobytes = 96 * 1024;

// White, but for a block of colours at the top-left corner: red where x + y is even, else
// blue.
void paintHugeRow(int y, std::vector<png_byte>& row) {
  std::fill(row.begin(), row.end(), 0xFF);
  for (int x = 0; y < 32 && x < 32; ++x) {
    const bool red = (x + y) % 2 == 0;
    row[3 * x] = red ? 0xFF : 0;
    row[3 * x + 1] = 0;
    row[3 * x + 2] = red ? 0 : 0xFF;
  }
}

struct ProgramRun {
  int status = -1;
  long peakKilobytes = 0;
};

// The program in the folder with these arguments, never through a shell.
ProgramRun runMeasuringMemory(const testing::TempFolder& folder,
                              std::vector<std::string> arguments) {
  std::string program = QUILTWORKS_BINARY;
  std::vector<char*> argv{program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (spawned != 0) return run;
  rusage usage{};
  run.status = testing::waitForChild(pid, "the program", &usage);
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

TEST(HugePicture, APieceOfA16384SquarePngIsTakenWithinBoundedMemory) {
  testing::TempFolder folder;
  const std::vector<std::uint8_t> png =
      testing::libpngRgbPicture(kSide, kSide, paintHugeRow, {.strategy = Z_RLE});
  ASSERT_FALSE(png.empty());
  std::ofstream(folder / "huge.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const ProgramRun run = runMeasuringMemory(
      folder, {"--headless", "--keys", " <alt-i><enter><right><down><down><enter><state:s.json>"});
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(run.peakKilobytes, 0);
  EXPECT_LT(run.peakKilobytes, kMemoryLimitKilobytes);
  RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
  const std::string state = folder.read("s.json");
  // The box at (1, 2): red (40) where x + y is even, blue (32) elsewhere.
  EXPECT_NE(state.find("\"Tile\": [[32,40,32,40,32,40,32,40,32,40,32,40,32,40,32],[40,32,"),
            std::string::npos)
      << state;
}

}  // namespace
}  // namespace qw
