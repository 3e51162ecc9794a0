#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// F8: the page of the cut, copy and paste options. Up and down choose a row, left and right
// change its value at once; Escape or Enter leaves, with the page still on the screen.
void showOptions(Editor& editor);

// The texts of the three rows for a value.
std::string cutModeText(float cutMode);
std::string pasteModeText(float pasteMode);
std::string pasteBackText(float pasteBackCol);

}  // namespace qw
