#pragma once

#include <array>
#include <cstdint>

#include "editor/EditorState.h"
#include "editor/Quilt.h"

namespace qw {

// A cell's picture as rows of screen pixels.
using CellRow = std::array<std::uint8_t, TileGrid::kSize>;
using CellRows = std::array<CellRow, TileGrid::kSize>;

// A tile in each of its eight placements, as rows of screen pixels: a quilt cell is drawn a
// row at a time instead of a look-up for each pixel.
class PlacedTile {
 public:
  explicit PlacedTile(const TileGrid& tile);

  const CellRows& rows(const Placement& placement) const {
    return placed_[static_cast<std::size_t>((placement.mirrored ? 4 : 0) + placement.turns % 4)];
  }

 private:
  std::array<CellRows, 8> placed_{};
};

}  // namespace qw
