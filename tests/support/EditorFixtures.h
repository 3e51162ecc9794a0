#pragma once

#include "editor/EditorState.h"

namespace qw::testing {

// Every cell gets its own value, so any misplaced cell shows.
inline void numberCells(TileGrid& tile) {
  for (int x = 0; x < TileGrid::kSize; ++x) {
    for (int y = 0; y < TileGrid::kSize; ++y) tile(x, y) = static_cast<float>(1 + x + 15 * y);
  }
}

// Every colour index from 0 to 255 at least once, in no simple order.
inline TileGrid patternTile() {
  TileGrid tile;
  for (int x = 0; x < TileGrid::kSize; ++x)
    for (int y = 0; y < TileGrid::kSize; ++y)
      tile(x, y) = static_cast<float>((x * 17 + y * 31) % 256);
  return tile;
}

// The cursor on cell (curX, curY), counted from 1, with its box where the grid shows that cell.
inline void placeCursor(EditorState& state, int curX, int curY) {
  state.CurX = static_cast<float>(curX);
  state.CurY = static_cast<float>(curY);
  state.CurScreenX = static_cast<float>(85 + 5 * (curX - 1));
  state.CurScreenY = static_cast<float>(10 + 5 * (curY - 1));
}

}  // namespace qw::testing
