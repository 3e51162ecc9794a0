// A picture far larger than the screen opens within bounded memory: the program, run headless,
// takes a piece of a 16384 x 16384 RGB PNG (a gigabyte as RGBA) with its peak memory measured.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace qw {
namespace {

constexpr int kSide = 16384;
constexpr long kMemoryLimitKilobytes = 96 * 1024;

// White, but for a block of colours at the top-left corner: red where x + y is even, else
// blue. Written by libpng itself, with run-length compression so it takes little time.
void writeHugePng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(3 * kSide);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) {
      std::fill(row.begin(), row.end(), 0xFF);
      for (int x = 0; y < 32 && x < 32; ++x) {
        const bool red = (x + y) % 2 == 0;
        row[3 * x] = red ? 0xFF : 0;
        row[3 * x + 1] = 0;
        row[3 * x + 2] = red ? 0 : 0xFF;
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  } else {
    ADD_FAILURE() << "libpng could not write " << path;
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

struct ProgramRun {
  int status = -1;
  long peakKilobytes = 0;
};

// The program in the folder with these arguments, never through a shell.
ProgramRun runProgram(const testing::TempFolder& folder, std::vector<std::string> arguments) {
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
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

TEST(HugePicture, APieceOfA16384SquarePngIsTakenWithinBoundedMemory) {
  testing::TempFolder folder;
  writeHugePng((folder / "huge.png").string());
  const ProgramRun run = runProgram(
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
