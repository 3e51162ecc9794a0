#include "editor/Editor.h"

#include "platform/Numbers.h"

namespace qw {

float& Editor::currentCell() {
  return state.Tile(toInt(state.CurX) - 1, toInt(state.CurY) - 1);
}

HistoryPoint Editor::historyPoint() const {
  return {state.Tile, {state.FileName, tileFolder, savedTile_}};
}

void Editor::returnTo(const HistoryPoint& point) {
  state.Tile = point.tile;
  state.FileName = point.origin.fileName;
  tileFolder = point.origin.folder;
  savedTile_ = point.origin.savedTile;
}

}  // namespace qw
