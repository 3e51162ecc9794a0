#pragma once

#include "editor/Editor.h"

namespace qw {

// ESC: asks first; Y ends the program through the credits, N returns to a redrawn editor.
void confirmQuit(Editor& editor);

}  // namespace qw
