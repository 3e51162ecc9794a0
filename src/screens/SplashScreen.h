#pragma once

#include "editor/Editor.h"

namespace qw {

// The opening page: the name, the maker's logo, what the program is for. Any key leaves it; F1
// and F8 first open the help pages or the options. Returns with the screen cleared.
void showSplash(Editor& editor);

}  // namespace qw
