#pragma once

#include "editor/Editor.h"

namespace qw {

void undoChange(Editor& editor);  // Ctrl+Z
void redoChange(Editor& editor);  // Ctrl+Y, Ctrl+Shift+Z

}  // namespace qw
