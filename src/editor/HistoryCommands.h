#pragma once

#include <string_view>

#include "editor/Editor.h"

namespace qw {

void undoChange(Editor& editor);  // Ctrl+Z
void redoChange(Editor& editor);  // Ctrl+Y, Ctrl+Shift+Z

// Whether the key undoes or redoes (Ctrl+Shift+Z arrives as Ctrl+Y's key).
bool walksHistory(std::string_view key);

}  // namespace qw
