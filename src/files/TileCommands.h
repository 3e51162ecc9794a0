#pragma once

#include <string_view>

#include "editor/Editor.h"

namespace qw {

// S and A write over an existing file at once only when it is the tile's own file, unchanged
// since the tile was loaded from or saved to it; any other file, or one changed on disk, is
// written only after "ARE YOU SURE (Y/N)" is answered Y, and N writes nothing.

// S: overwrites the tile's file, or asks for a name while the tile has none.
void saveCommand(Editor& editor);

// Writes the file the tile was loaded from or saved to (FileName + ".tsv" once it has another
// name, in the folder of a tile opened by a path), and clears the screen.
void saveTile(Editor& editor);

// A: asks for a name of 1 to 8 letters and digits, then whether to write BASIC DATA lines
// (name + ".bas") instead of a tile file (name + ".tsv"). Escape at the name, or N at the
// question, leaves all as it was.
void saveAsDialog(Editor& editor);

// L: a tile file chosen in the file picker replaces the tile. A tile with unsaved changes is
// given up only after "ARE YOU SURE (Y/N)" is answered Y.
void loadCommand(Editor& editor);

// A tile file of the working folder, by its name, replaces the tile and becomes its own, as L
// makes a chosen one. Asks nothing: the caller has asked about unsaved changes.
void loadFolderTile(Editor& editor, std::string_view fileName);

// Start-up: reads the tile file named by CommandLine, which may be a path: the tile's name is its
// last component up to the first ".", and its folder becomes the folder every file command works
// in (S, A, L, Alt+I, the GIF import). The folder is taken with its letters as typed, from
// typedName, the same name before upper-casing; so is the file's own name when a file has it
// exactly (sky.TSV beside SKY.tsv), else it is matched upper-cased and without case.
void loadFromCommandLine(Editor& editor, std::string_view typedName);

// The path loadFromCommandLine reads, from the working folder.
std::string commandLineTilePath(const Editor& editor, std::string_view typedName);

}  // namespace qw
