// The memory a quilt takes grows with its cells: whole headless runs that open a quilt named on
// the command line, show it and save it, each measured from outside.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "files/QuiltFile.h"
#include "files/TileFile.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

// Far above the 120 or so bytes a cell takes (its name, placement, the saved copy, the undo
// history's copy and its line of the file), far below a cost that grows faster than the cells.
constexpr long kMostBytesPerCell = 400;
constexpr long kAllowanceKilobytes = 1024;

// A side x side quilt with every cell named, alternating two tiles and the four turns.
Quilt fullQuilt(int side) {
  Quilt quilt(side, side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x)
      quilt.cellToChange(x, y) = {(x + y) % 2 ? "ROCK.tsv" : "GRASS.tsv",
                                  {static_cast<std::uint8_t>((x * 3 + y) % 4), false}};
  }
  return quilt;
}

ino_t inodeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// The peak memory of a run that opens the quilt, shows it and saves it with S.
long peakKilobytesWith(int side) {
  testing::TempFolder folder;
  TileGrid tile;
  tile.fill(40);
  folder.write("GRASS.tsv", tileFileText(tile));
  folder.write("ROCK.tsv", tileFileText(tile));
  folder.write("MAP.quilt", quiltFileText(fullQuilt(side)));
  const ino_t before = inodeOf(folder / "MAP.quilt");
  const testing::ProgramResult run = testing::runCommand(
      folder.path(),
      {QUILTWORKS_PEAK_MEMORY, QUILTWORKS_BINARY, "--headless", "--keys", " s<esc>", "MAP.quilt"});
  EXPECT_EQ(run.status, 0) << run.err;
  int status = -1;
  long kilobytes = 0;
  std::istringstream(run.out) >> status >> kilobytes;
  EXPECT_EQ(status, 0) << run.err;
  // S put a new file in the old one's place, the same quilt.
  EXPECT_NE(inodeOf(folder / "MAP.quilt"), before);
  EXPECT_EQ(folder.read("MAP.quilt"), quiltFileText(fullQuilt(side)));
  return kilobytes;
}

TEST(QuiltMemory, GrowsWithTheCells) {
  const long base = peakKilobytesWith(1);
  ASSERT_GT(base, 0);
  for (const int side : {64, 256}) {
    const long grown = peakKilobytesWith(side) - base;
    const long cells = static_cast<long>(side) * side;
    EXPECT_LT(grown, cells * kMostBytesPerCell / 1024 + kAllowanceKilobytes) << side;
    RecordProperty("grown_kilobytes_" + std::to_string(side), std::to_string(grown));
  }
}

}  // namespace
}  // namespace qw
