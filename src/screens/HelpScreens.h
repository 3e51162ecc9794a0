#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/Editor.h"

namespace qw {

// What ? shows for a key: its lines 8 pixels apart from y 120, all from one origin.
struct KeyHelpText {
  int originX = 0;
  std::vector<std::string_view> lines;
};

// The help ? shows for a key as the main loop leaves it (upper-cased), or none.
using KeyHelpLookup = const KeyHelpText* (*)(const std::string& key);

// F1: three pages of keys; any key character turns a page. Leaves the screen cleared.
void showHelpPages(Editor& editor);

// ?: explains one key at a time under the tile until F1, each as `helpOf` has it; restores the
// editor screen itself.
void showKeyHelp(Editor& editor, KeyHelpLookup helpOf);

}  // namespace qw
