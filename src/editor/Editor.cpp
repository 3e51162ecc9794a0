#include "editor/Editor.h"

#include "platform/Numbers.h"

namespace qw {

float& Editor::currentCell() {
  return state.Tile(toInt(state.CurX) - 1, toInt(state.CurY) - 1);
}

void Editor::rollBack(const Checkpoint& back) {
  state = back.state;
  tileOrigin = back.tileOrigin;
  savedTile_ = back.savedTile;
}

}  // namespace qw
