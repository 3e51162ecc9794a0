// Pictures far larger than memory, or claiming to be, are read within bounded memory: the
// program, run headless, is measured by a small runner, so its peak is its own whatever the
// tests before it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

struct MeasuredRun {
  int status = -1;
  long peakKilobytes = 0;
  std::string err;
};

// The program in the folder, headless with this key script, through the runner.
MeasuredRun runMeasured(const testing::TempFolder& folder, const std::string& keys) {
  const testing::ProgramResult run = testing::runCommand(
      folder.path(), {QUILTWORKS_PEAK_MEMORY, QUILTWORKS_BINARY, "--headless", "--keys", keys});
  MeasuredRun measured;
  measured.err = run.err;
  EXPECT_EQ(run.status, 0) << "the runner failed: " << run.err;
  std::istringstream(run.out) >> measured.status >> measured.peakKilobytes;
  return measured;
}

TEST(HugePicture, APieceOfA16384SquarePngIsTakenWithinBoundedMemory) {
  testing::TempFolder folder;
  const std::vector<std::uint8_t> png =
      testing::libpngRgbPicture(kSide, kSide, paintHugeRow, {.strategy = Z_RLE});
  ASSERT_FALSE(png.empty());
  std::ofstream(folder / "huge.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  const MeasuredRun run =
      runMeasured(folder, " <alt-i><enter><right><down><down><enter><state:s.json>");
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

// A PNG's signature and 16 x 16 RGB header, then a text chunk that claims 2 GB and ends there.
std::string pngClaimingAHugeText() {
  const std::string signature("\x89PNG\r\n\x1a\n", 8);
  const std::string header(
      "\x00\x00\x00\x0dIHDR\x00\x00\x00\x10\x00\x00\x00\x10\x08\x02\x00\x00"
      "\x00\x90\x91\x68\x36",
      25);
  return signature + header + std::string("\x7f\xff\xff\xff", 4) + "tEXt";
}

TEST(HugePicture, AChunkClaimingGigabytesCostsNoMemoryAndIsReportedAsCutShort) {
  testing::TempFolder folder;
  folder.write("text.png", pngClaimingAHugeText());
  const MeasuredRun run = runMeasured(folder, " <alt-i><enter>x<state:s.json>");
  EXPECT_EQ(run.status, 0);
  EXPECT_GT(run.peakKilobytes, 0);
  EXPECT_LT(run.peakKilobytes, kMemoryLimitKilobytes);
  EXPECT_NE(run.err.find("importing text.png: It is damaged: the file is cut short."),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder / "s.json"));
}

}  // namespace
}  // namespace qw
