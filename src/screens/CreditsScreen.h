#pragma once

#include "editor/Editor.h"

namespace qw {

// The closing page over copies of one of the folder's tiles, picked at random (a grey ramp when
// there is none); waits for a key and ends the program.
[[noreturn]] void showCredits(Editor& editor);

}  // namespace qw
