#pragma once

#include "editor/Editor.h"

namespace qw {

// I: a 15 x 15 piece of a GIF picture chosen in the file picker becomes the tile. The picture
// is shown in the default palette while the arrow keys move the box over it; Enter takes it.
// Ends on the cleared and redrawn editor screen.
void importGifCommand(Editor& editor);

}  // namespace qw
