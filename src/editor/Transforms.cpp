#include "editor/Transforms.h"

namespace qw {
namespace {

constexpr int kLast = TileGrid::kSize - 1;

int wrappedNext(int index) {
  return index + 1 == TileGrid::kSize ? 0 : index + 1;
}

int wrappedPrevious(int index) {
  return index == 0 ? kLast : index - 1;
}

void copyScratchBack(EditorState& state) {
  for (int x = 0; x <= kLast; ++x) {
    for (int y = 0; y <= kLast; ++y) state.Tile(x, y) = state.ScratchTile(x, y);
  }
}

// Every scratch cell is written from the tile before any is copied back, so what the scratch
// grid held before never leaks into the result.
template <typename Placement>
void rearrange(EditorState& state, Placement scratchCellFor) {
  for (int x = 0; x <= kLast; ++x) {
    for (int y = 0; y <= kLast; ++y) scratchCellFor(x, y) = state.Tile(x, y);
  }
  copyScratchBack(state);
}

// ScratchTile(x, y) = Tile(14 - x, y): written from the destination's side.
void mirrorColumns(EditorState& state) {
  rearrange(state, [&state](int x, int y) -> float& { return state.ScratchTile(kLast - x, y); });
}

// Every cell one place `columns` (-1, 0 or 1) across and `rows` down, wrapping.
void shiftWrapping(EditorState& state, int columns, int rows) {
  const auto moved = [](int index, int step) {
    if (step > 0) return wrappedNext(index);
    return step < 0 ? wrappedPrevious(index) : index;
  };
  rearrange(state, [&](int x, int y) -> float& {
    return state.ScratchTile(moved(x, columns), moved(y, rows));
  });
}

}  // namespace

void flipTileX(Editor& editor) {
  mirrorColumns(editor.state);
}

void flipTileY(Editor& editor) {
  auto& state = editor.state;
  rearrange(state, [&state](int x, int y) -> float& { return state.ScratchTile(x, kLast - y); });
}

// A transpose followed by a left-right mirror turns the tile clockwise as seen on the screen.
void rotateTile(Editor& editor) {
  auto& state = editor.state;
  rearrange(state, [&state](int x, int y) -> float& { return state.ScratchTile(y, x); });
  mirrorColumns(state);
}

void scrollTileRight(Editor& editor) {
  auto& state = editor.state;
  rearrange(state,
            [&state](int x, int y) -> float& { return state.ScratchTile(wrappedNext(x), y); });
}

void scrollTileDown(Editor& editor) {
  auto& state = editor.state;
  rearrange(state,
            [&state](int x, int y) -> float& { return state.ScratchTile(x, wrappedNext(y)); });
}

void shiftTileLeft(Editor& editor) {
  shiftWrapping(editor.state, -1, 0);
}

void shiftTileRight(Editor& editor) {
  shiftWrapping(editor.state, 1, 0);
}

void shiftTileUp(Editor& editor) {
  shiftWrapping(editor.state, 0, -1);
}

void shiftTileDown(Editor& editor) {
  shiftWrapping(editor.state, 0, 1);
}

}  // namespace qw
