#pragma once

#include <string>

#include "editor/Editor.h"

namespace qw {

// TAB: moves a box over the palette strip of the editor screen; Enter takes the colour under it
// as CurCol, B as BackgroundCol, Escape takes nothing. Redraws the editor screen at the end.
void chooseColour(Editor& editor);

// One arrow key's move of the picker box over the strip's cells, wrapping around.
struct PickerPosition {
  int x;
  int y;
  bool operator==(const PickerPosition&) const = default;
};
PickerPosition movePicker(PickerPosition from, const std::string& key);

}  // namespace qw
