#include "editor/UndoBuffers.h"

#include "editor/EditorScreen.h"

namespace qw {

void snapshotTile(Editor& editor) {
  editor.state.AutoUndoTile = editor.state.Tile;
  redrawEditor(editor);
}

void bufferTile(Editor& editor) {
  editor.state.BufferTile = editor.state.Tile;
}

// An all-black buffer counts as empty: there is nothing to bring back.
void unbufferTile(Editor& editor) {
  if (editor.state.BufferTile.sum() != 0) editor.state.Tile = editor.state.BufferTile;
}

void autoUndo(Editor& editor) {
  editor.state.Tile = editor.state.AutoUndoTile;
}

}  // namespace qw
