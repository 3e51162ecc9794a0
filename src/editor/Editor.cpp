#include "editor/Editor.h"

#include "platform/Numbers.h"

namespace qw {

float& Editor::currentCell() {
  return state.Tile(toInt(state.CurX) - 1, toInt(state.CurY) - 1);
}

HistoryPoint Editor::historyPoint() const {
  return {state.Tile, {state.FileName, tileOrigin, savedTile_}};
}

void Editor::returnTo(const HistoryPoint& point) {
  state.Tile = point.tile;
  state.FileName = point.origin.fileName;
  tileOrigin = point.origin.file;
  savedTile_ = point.origin.savedTile;
}

void Editor::rollBack(const Checkpoint& back) {
  state = back.state;
  tileOrigin = back.tileOrigin;
  savedTile_ = back.savedTile;
}

}  // namespace qw
