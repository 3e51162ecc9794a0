#pragma once

#include "editor/Editor.h"

namespace qw {

// N: asks "ARE YOU SURE (Y/N)"; Y starts an empty tile, N redraws the editor screen.
void confirmNewTile(Editor& editor);

// The empty tile with the cursor, colours, picker and trace back at their start values; the
// undo buffers, the clipboard and the paste options stay.
void resetNewTile(Editor& editor);

// F9: nothing changes; the key table clears the screen and redraws it.
void updateScreen(Editor& editor);

// Y: two messages of at most two seconds each, erased again.
void bossMessage(Editor& editor);

}  // namespace qw
