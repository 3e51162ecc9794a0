/*
 * Turns pointer events on the editor screen into the commands that keys run: the cursor moves to
 * the cell, then runKeyCommand does the work, so a click gets the same snapshot and redraw as its
 * key. A left press on the grid starts a stroke in editor.pointerStroke, moves extend it and the
 * release ends it.
 */
#include "app/EditorPointer.h"

#include <string>

#include "app/KeyTable.h"
#include "editor/EditorLayout.h"
#include "editor/PointerCommands.h"
#include "screens/ColourPicker.h"

namespace qw {
namespace {

const std::string kSetPixelKey = " ";
const std::string kEyedropperKey = "D";

void setCellAt(Editor& editor, layout::GridCell cell) {
  moveCursorTo(editor, cell);
  runKeyCommand(editor, kSetPixelKey);
}

// The cells from where the drag last was to where it is now.
void continueStroke(Editor& editor, layout::GridCell to) {
  // Needs a stroke under way: pointerStroke is dereferenced unchecked, and the callers test
  // strokeUnderWay first.
  for (const layout::GridCell cell : cellsAfter(*editor.pointerStroke, to))
    if (layout::insideGrid(cell)) setCellAt(editor, cell);
  // Kept even when it lies outside the grid, so a drag that leaves and comes back follows its real
  // path.
  editor.pointerStroke = to;
}

void press(Editor& editor, const PointerEvent& event) {
  const layout::GridCell cell = layout::gridCellAt({event.x, event.y});
  const bool left = event.button == PointerButton::Left;
  if (layout::insideGrid(cell)) {
    if (left) {
      setCellAt(editor, cell);
      // Only a press inside the grid starts a stroke, so a drag begun on the palette paints
      // nothing.
      editor.pointerStroke = cell;
    } else {
      moveCursorTo(editor, cell);
      runKeyCommand(editor, kEyedropperKey);
    }
  } else if (const auto strip = pickerCellAt(event.x, event.y)) {
    pickColourAt(editor, *strip, left ? PickedColour::Drawing : PickedColour::Background);
  }
}

}  // namespace

const std::vector<ScreenArea>& editorCrosshairAreas() {
  static const std::vector<ScreenArea> kAreas{
      {layout::kGrid.left, layout::kGrid.top, layout::kGrid.right, layout::kGrid.bottom},
      {layout::kStrip.left, layout::kStrip.top, layout::kStrip.right, layout::kStrip.bottom},
      {layout::kShortRow.left, layout::kShortRow.top, layout::kShortRow.right,
       layout::kShortRow.bottom}};
  return kAreas;
}

void handleEditorPointer(Editor& editor, const PointerEvent& event) {
  const bool strokeButton = event.button == PointerButton::Left && strokeUnderWay(editor);
  switch (event.kind) {
    case PointerEvent::Kind::Press:
      press(editor, event);
      break;
    case PointerEvent::Kind::Move:
      if (strokeButton) continueStroke(editor, layout::gridCellAt({event.x, event.y}));
      break;
    case PointerEvent::Kind::Release:
      if (strokeButton) continueStroke(editor, layout::gridCellAt({event.x, event.y}));
      // The release point is painted before this; releasing another button leaves the stroke
      // alone.
      if (event.button == PointerButton::Left) editor.pointerStroke.reset();
      break;
    case PointerEvent::Kind::Wheel:
      turnDrawingColour(editor, event.wheelSteps);
      break;
  }
}

}  // namespace qw
