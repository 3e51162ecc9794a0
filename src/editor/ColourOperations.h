#pragma once

#include "editor/Editor.h"

namespace qw {

// Commands that change Tile's colour values. The key table takes the snapshot before them
// (O takes its own, after reading the screen) and redraws after them.
void replaceColour(Editor& editor);         // F  cells of the cursor's colour become CurCol
void staggerFill(Editor& editor);           // O  the same on one half of a checkerboard
void paletteUpAll(Editor& editor);          // W
void paletteDownAll(Editor& editor);        // Q
void paletteUpCell(Editor& editor);         // +
void paletteDownCell(Editor& editor);       // _
void paletteUpHighlight(Editor& editor);    // =  cells of the cursor cell's value
void paletteDownHighlight(Editor& editor);  // -
void noiseAll(Editor& editor);              // E  every cell one step up or down at random
void noiseHighlight(Editor& editor);        // R  the same for cells of the cursor cell's value

}  // namespace qw
