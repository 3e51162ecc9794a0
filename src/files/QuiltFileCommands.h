#pragma once

#include <string_view>

#include "editor/Editor.h"

namespace qw {

// The quilt's file commands, on the quilt screen; each leaves the screen for the quilt to draw
// again. They guard the quilt's file as S, A and L guard the tile's: a write over another file,
// or over its own changed on disk since, asks "ARE YOU SURE (Y/N)" first, and so does giving up
// unsaved changes. The quilt (editor.quilt) must be open.

// S: writes the quilt's file, or asks for a name while it has none.
void saveQuiltCommand(Editor& editor);
// A: asks for a name of 1 to 8 letters and digits and writes NAME.quilt.
void saveQuiltAsDialog(Editor& editor);
// L: a .quilt file chosen in the file picker replaces the quilt. False when the folder has none.
bool loadQuiltCommand(Editor& editor);
// N: an empty quilt of the first size, without a file.
void newQuiltCommand(Editor& editor);

// Reads a quilt file of the folder into the quilt; a file that is no good quilt is reported
// until a key is pressed, and the quilt stays as it was. True when it was read.
bool openQuiltFile(Editor& editor, std::string_view name);

}  // namespace qw
