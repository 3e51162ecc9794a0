#pragma once

#include "editor/Editor.h"

namespace qw {

// Alt+I: a 15 x 15 piece of a picture of the folder (PNG, GIF or BMP) becomes the tile. The picture
// is shown in the default palette, its colours mapped to the nearest default ones, and scrolls
// when the box moves off the screen; Enter takes the piece, Esc leaves the tile as it was. A
// picture that cannot be read is reported on the text screen until a key is pressed. Ends on
// the cleared and redrawn editor screen.
void importPictureCommand(Editor& editor);

}  // namespace qw
