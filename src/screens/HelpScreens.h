#pragma once

#include "editor/Editor.h"

namespace qw {

// F1: three pages of keys; any key character turns a page. Leaves the screen cleared.
void showHelpPages(Editor& editor);

// ?: explains one key at a time under the tile until F1; restores the editor screen itself.
void showKeyHelp(Editor& editor);

}  // namespace qw
