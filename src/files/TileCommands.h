#pragma once

#include "editor/Editor.h"

namespace qw {

// S: overwrites FileName + ".tsv", or asks for a name while the tile has none.
void saveCommand(Editor& editor);

// Writes FileName + ".tsv", into the folder the tile was read from, and clears the screen.
void saveTile(Editor& editor);

// A: asks for a name of 1 to 8 letters and digits, then whether to write BASIC DATA lines
// (name + ".bas") instead of a tile file (name + ".tsv"). Escape at the name leaves all as it was.
void saveAsDialog(Editor& editor);

// L: a tile file chosen in the file picker replaces the tile.
void loadCommand(Editor& editor);

// Start-up: reads the tile file named by CommandLine, which may be a path: the tile's name is its
// last component up to the first ".", and its folder is where S writes the tile back.
void loadFromCommandLine(Editor& editor);

}  // namespace qw
