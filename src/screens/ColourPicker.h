#pragma once

#include <optional>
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

// The strip's cell under a screen pixel (its lines above and to the left included), if any.
std::optional<PickerPosition> pickerCellAt(int x, int y);

// What Enter (the drawing colour) and B (the background colour) take from the picker.
enum class PickedColour { Drawing, Background };
// Takes the colour of the strip's cell as Enter or B does, keeping the picker there, and
// redraws the editor screen: a click on the editor screen's strip.
void pickColourAt(Editor& editor, PickerPosition at, PickedColour which);

}  // namespace qw
