#pragma once

#include "editor/Editor.h"

namespace qw {

// F6: marks a rectangle from the cursor cell with the arrow keys until Enter, then copies it
// into the Clipboard (and in cut mode fills it with PasteBackCol).
void copyCut(Editor& editor);

// The interactive part of F6: leaves the selected numbers of columns and rows in ClipW, ClipH.
void selectRegion(Editor& editor);

// Turns ClipW, ClipH into last indices and copies the rectangle into the Clipboard.
void copyRegion(Editor& editor);

// F7: the Clipboard with its top-left cell at the cursor, clipped at the tile's edges, in the
// paste mode of the options.
void pasteClipboard(Editor& editor);

}  // namespace qw
