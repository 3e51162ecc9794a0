/*
 * Works out a tile's picture in its eight placements once, in the constructor. Later changes to
 * the tile do not reach it.
 */
#include "editor/PlacedTile.h"

#include "platform/Numbers.h"

namespace qw {

PlacedTile::PlacedTile(const TileGrid& tile) {
  constexpr int kSize = TileGrid::kSize;
  for (std::uint8_t turns = 0; turns < 4; ++turns) {
    for (const bool mirrored : {false, true}) {
      const Placement placement{turns, mirrored};
      // The same index as rows() uses: mirrored with 3 turns is 4 + 3 = 7.
      CellRows& rows = placed_[static_cast<std::size_t>((mirrored ? 4 : 0) + turns)];
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          int sourceX = 0;
          int sourceY = 0;
          // With one turn and no mirror, (0, 0) reads the tile's (0, 14): the bottom-left corner
          // moves to the top left.
          placement.sourcePixel(x, y, kSize, sourceX, sourceY);
          // The low byte, as a plotted pixel takes it.
          rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
              static_cast<std::uint8_t>(toInt(tile(sourceX, sourceY)) & 0xFF);
        }
      }
    }
  }
}

}  // namespace qw
