#pragma once

#include "editor/Editor.h"

namespace qw {

// Rearrangements of Tile's cells through ScratchTile; the key table takes the snapshot for the
// mirrors and the turn and redraws after each. The shifts move every cell one place, the cells
// leaving one edge coming back at the other.
void flipTileX(Editor& editor);        // <  left-right mirror
void flipTileY(Editor& editor);        // ,  top-bottom mirror
void rotateTile(Editor& editor);       // >  quarter turn clockwise
void scrollTileRight(Editor& editor);  // .  columns one place right, wrapping
void scrollTileDown(Editor& editor);   // /  rows one place down, wrapping
void shiftTileLeft(Editor& editor);    // Alt+Left
void shiftTileRight(Editor& editor);   // Alt+Right, as .
void shiftTileUp(Editor& editor);      // Alt+Up
void shiftTileDown(Editor& editor);    // Alt+Down, as /

}  // namespace qw
