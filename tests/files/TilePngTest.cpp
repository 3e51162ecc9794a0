/*
 * Checks how a tile turns into a picture of palette numbers and how that picture is stored as a
 * PNG. The tilePicture tests cover the colour of a cell, the repeating and magnifying, and the
 * limits of both. The writeTilePng tests then read the file back and compare it with what
 * tilePicture gives for the same arguments, so they build on the first group.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "files/TilePng.h"
#include "platform/Failure.h"
#include "platform/Screen.h"
#include "support/PngReadBack.h"
#include "support/TempFolder.h"

namespace qw {
namespace {

using testing::readPng;
using testing::TempFolder;

// A different colour in every cell, so a cell out of place shows.
TileGrid distinctTile() {
  TileGrid tile;
  // The values run from 1 to 225: all fit a palette number unchanged, and none is 0, the value of
  // an empty cell.
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y) tile(x, y) = static_cast<float>(y * 15 + x + 1);
  return tile;
}

// Pixels are stored row by row. The position is not checked, so callers must stay inside the
// picture.
int pixelAt(const ScreenImage& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

TEST(TilePicture, CellsShowAsOnTheScreen) {
  struct Case {
    float value;
    int shown;
  };
  // Values from 0 up wrap at 256, as 300 - 256 = 44, while negative ones show as 0, not as 255 for
  // -1. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const Case table[] = {{0, 0},    {15, 15},  {255, 255}, {256, 0},  {300, 44},  {-1, 0},
                        {-300, 0}, {2.5f, 2}, {3.5f, 4},  {1e9f, 0}, {-0.4f, 0}, {511, 255}};
  for (const Case& c : table) {
    TileGrid tile;
    tile(4, 9) = c.value;
    const ScreenImage picture = tilePicture(tile, 1, 1);
    EXPECT_EQ(pixelAt(picture, 4, 9), c.shown) << c.value;
    // The mirrored cell must stay 0, which catches exchanged columns and rows.
    EXPECT_EQ(pixelAt(picture, 9, 4), 0) << c.value;
  }
}

TEST(TilePicture, RepeatsAcrossAndDownAndMagnifies) {
  const TileGrid tile = distinctTile();
  const struct {
    int repeat;
    int zoom;
  } table[] = {{1, 1}, {3, 1}, {1, 4}, {2, 5}, {kMaxTileRepeat, 1}, {1, kMaxTileZoom}};
  for (const auto& [repeat, zoom] : table) {
    const ScreenImage picture = tilePicture(tile, repeat, zoom);
    const int side = 15 * repeat * zoom;
    // The sizes are asserted, not just expected, because the loops below would index past the
    // pixels of a smaller picture.
    ASSERT_EQ(picture.width, side);
    ASSERT_EQ(picture.height, side);
    ASSERT_EQ(picture.pixels.size(), static_cast<std::size_t>(side * side));
    // Every pixel belongs to the cell under it, counted from each copy's top-left corner.
    int wrong = 0;
    // Dividing by the zoom gives the cell, and the remainder by 15 drops the copies before it: at
    // zoom 5, x = 80 is cell 16, so column 1 of the second copy.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        wrong += pixelAt(picture, x, y) != (y / zoom % 15) * 15 + x / zoom % 15 + 1;
    EXPECT_EQ(wrong, 0) << "repeat " << repeat << ", zoom " << zoom;
  }
  // The last copy ends on the tile's bottom-right cell, the seam starts again with the first.
  const ScreenImage twice = tilePicture(tile, 2, 3);
  // At zoom 3 a copy is 45 pixels wide, so pixel 44 is the last of cell 14 and pixel 45 the first
  // of the next copy.
  EXPECT_EQ(pixelAt(twice, 44, 44), 225);
  EXPECT_EQ(pixelAt(twice, 45, 45), 1);
  EXPECT_EQ(pixelAt(twice, 89, 0), 15);
}

TEST(TilePicture, RefusesRepeatAndZoomOutOfRange) {
  const TileGrid tile;
  // The pair of -1s has a positive product, so a check of the picture's side alone would let it
  // through.
  for (const auto& [repeat, zoom] :
       {std::pair{0, 1}, {kMaxTileRepeat + 1, 1}, {1, 0}, {1, kMaxTileZoom + 1}, {-1, -1}}) {
    EXPECT_THROW(tilePicture(tile, repeat, zoom), Failure) << repeat << " " << zoom;
  }
}

TEST(TilePng, ReadsBackAsIndexedPictureInTheDefaultPalette) {
  TempFolder folder;
  TileGrid tile = distinctTile();
  tile(0, 0) = 300;
  tile(14, 14) = -7;
  writeTilePng(folder / "tile.png", tile, 2, 3);

  const auto png = readPng(folder / "tile.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, 8);
  ASSERT_EQ(png.width, 90);
  ASSERT_EQ(png.height, 90);
  ASSERT_EQ(png.palette.size(), 256u);
  const Palette& palette = defaultPalette();
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(png.palette[i].red, expandComponent(palette[i].red)) << i;
    EXPECT_EQ(png.palette[i].green, expandComponent(palette[i].green)) << i;
    EXPECT_EQ(png.palette[i].blue, expandComponent(palette[i].blue)) << i;
  }
  EXPECT_EQ(png.palette[15].red, 255);  // white
  EXPECT_EQ(png.palette[15].blue, 255);
  const ScreenImage expected = tilePicture(tile, 2, 3);
  EXPECT_EQ(png.pixels, expected.pixels);
  // 300 shows as 44 in the first cell. Pixel (44, 44) is the last of the first copy, in the cell
  // that holds -7, so it is 0.
  EXPECT_EQ(png.pixels[0], 44);
  EXPECT_EQ(png.pixels[44 * 90 + 44], 0);
}

TEST(TilePng, ReplacesAnOldPictureAndLeavesNothingBeside) {
  TempFolder folder;
  folder.write("tile.png", "an old picture");
  writeTilePng(folder / "tile.png", distinctTile(), 1, 1);
  EXPECT_EQ(readPng(folder / "tile.png").width, 15);
  // The folder held just the old picture, so a second entry would be a leftover of the writing.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(TilePng, FailsInAMissingFolder) {
  TempFolder folder;
  EXPECT_THROW(writeTilePng(folder / "absent" / "tile.png", distinctTile(), 1, 1), Failure);
  // A failed write must not create the folder on its way.
  EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

}  // namespace
}  // namespace qw
