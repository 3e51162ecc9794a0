/*
 * Ties the tile to its file and to the copy that counts as saved. History points and checkpoints
 * carry all three, so restoring either one also restores the answer about unsaved changes.
 */
#include "editor/Editor.h"

#include "editor/EditorScreen.h"
#include "platform/FileNames.h"
#include "platform/Numbers.h"

namespace qw {

float& Editor::currentCell() {
  return state.Tile(toInt(state.CurX) - 1, toInt(state.CurY) - 1);
}

std::string Editor::tileFileName() const {
  // F4 turns FileName to capitals; the tile still belongs to its file.
  if (sameNameIgnoringCase(tileOrigin.tileName, state.FileName) && !tileOrigin.fileName.empty())
    return tileOrigin.fileName;
  return state.FileName + ".tsv";
}

std::string Editor::tileFolderPath() const {
  const std::string file = tileFileName();
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the folder comes out
  // empty.
  return file.substr(0, file.find_last_of("/\\") + 1);
}

void Editor::markTileSaved() {
  savedTile_ = state.Tile;
  clampNegativeCells(savedTile_);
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
