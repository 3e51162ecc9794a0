#pragma once

#include <vector>

#include "editor/Editor.h"
#include "platform/PointerEvent.h"

namespace qw {

// Where the pointer is a crosshair on the editor screen: the grid and the palette strip.
const std::vector<ScreenArea>& editorCrosshairAreas();

// What the pointer does on the editor screen. On the grid the left button moves the cursor to
// the cell and sets it as SPACE does, and a drag sets every cell on its way; the right button
// moves there and takes the cell's colour as D does. On the palette strip the left button picks
// the drawing colour and the right the background colour, as Enter and B do in the colour
// picker. The wheel steps the drawing colour.
void handleEditorPointer(Editor& editor, const PointerEvent& event);

// Whether a drag of the left button is under way on the grid; its cells make one change.
inline bool strokeUnderWay(const Editor& editor) {
  return editor.pointerStroke.has_value();
}

}  // namespace qw
