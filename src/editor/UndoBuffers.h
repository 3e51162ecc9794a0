#pragma once

#include "editor/Editor.h"

namespace qw {

void snapshotTile(Editor& editor);  // Tile into AutoUndoTile, then redraw
void bufferTile(Editor& editor);    // F2
void unbufferTile(Editor& editor);  // F3
void autoUndo(Editor& editor);      // F5

}  // namespace qw
