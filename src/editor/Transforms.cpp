#include "editor/Transforms.h"

namespace qw {
namespace {

constexpr int kLast = TileGrid::kSize - 1;

int wrappedNext(int index) {
  return index + 1 == TileGrid::kSize ? 0 : index + 1;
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

}  // namespace qw
