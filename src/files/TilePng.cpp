/*
 * Draws a tile, repeated and enlarged, as a picture of palette indices, encodes that as PNG and
 * writes it through a replacement file. Each step calls the one before it, so a repeat or zoom out
 * of range throws in the drawing step, before any file is touched.
 */
#include "files/TilePng.h"

#include <cstdint>
#include <string>

#include "codecs/PngEncoder.h"
#include "platform/Failure.h"
#include "platform/Numbers.h"
#include "platform/ReplacementFile.h"
#include "platform/Screen.h"

namespace qw {

std::uint8_t shownColour(float value) {
  // The low 8 bits keep the index inside 256 colours: 300 shows as 44.
  return value < 0 ? 0 : static_cast<std::uint8_t>(toInt(value) & 0xFF);
}

ScreenImage tilePicture(const TileGrid& tile, int repeat, int zoom) {
  if (repeat < 1 || repeat > kMaxTileRepeat || zoom < 1 || zoom > kMaxTileZoom)
    throw Failure(kIllegalFunctionCall);
  const int side = TileGrid::kSize * repeat * zoom;
  ScreenImage picture{side, side, {}};
  picture.pixels.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y) {
    // Dividing by the zoom gives the cell and the remainder wraps it into the tile: at zoom 2, y =
    // 31 is cell 15, which is row 0 of the second repeat.
    const int row = y / zoom % TileGrid::kSize;
    for (int x = 0; x < side; ++x)
      picture.pixels.push_back(shownColour(tile(x / zoom % TileGrid::kSize, row)));
  }
  return picture;
}

std::string tilePng(const TileGrid& tile, int repeat, int zoom,
                    std::optional<std::uint8_t> transparent) {
  const ScreenImage picture = tilePicture(tile, repeat, zoom);
  return encodeIndexedPng(picture.width, picture.height, picture.pixels,
                          rgbPalette(defaultPalette()), transparent);
}

void writeTilePng(const std::filesystem::path& path, const TileGrid& tile, int repeat, int zoom,
                  std::optional<std::uint8_t> transparent) {
  const std::string png = tilePng(tile, repeat, zoom, transparent);
  ReplacementFile replacement(path);
  replacement.write(png);
  replacement.commit();
}

}  // namespace qw
