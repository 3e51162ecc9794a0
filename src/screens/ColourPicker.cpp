/*
 * Lets the user choose the drawing or background colour from the palette strip, by keyboard or by
 * click. chooseColour runs the input loop, moving a box with movePicker or jumping to the cell
 * that pickerCellAt finds, while pickColourAt makes a single pick without a loop. Both end in
 * leavePicker, which stores the position in the editor state for the next visit and redraws the
 * editor. Colours are read back from the screen's pixels, so the strip must be drawn before a
 * colour is taken.
 */
#include "screens/ColourPicker.h"

#include <algorithm>
#include <utility>

#include "editor/EditorLayout.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

using layout::kCellPitch;
constexpr int kTopRow = layout::kStrip.top;
constexpr int kLastFullRow = layout::kStripLastFullRowTop;
constexpr int kShortRow = layout::kShortRow.top;
constexpr int kLastColumn = layout::kStripLastCellLeft;
constexpr int kShortRowLastColumn = layout::kShortRowLastCellLeft;
constexpr int kBoxColour = 4;
constexpr float kBackgroundStep = 5;
constexpr ScreenArea kStripArea{layout::kStrip.left, layout::kStrip.top, layout::kStrip.right,
                                layout::kStrip.bottom};
constexpr ScreenArea kShortRowArea{layout::kShortRow.left, layout::kShortRow.top,
                                   layout::kShortRow.right, layout::kShortRow.bottom};

// The far edges lie on the first lines of the cells to the right and below, so neighbouring boxes
// share a line.
void drawPickerBox(Screen& screen, PickerPosition at, int colour) {
  screen.drawBox(at.x, at.y, at.x + kCellPitch, at.y + kCellPitch, colour);
}

// Every cell's inside shows its colour index.
int colourAt(const Screen& screen, PickerPosition at) {
  return screen.readPixel(at.x + layout::kCellInset, at.y + layout::kCellInset);
}

// X and Y are the editor's CurX and CurY, not the box's place; only the colour number follows the
// picker.
void printPickerStatus(Editor& editor, PickerPosition at) {
  auto& screen = editor.screen();
  screen.locateText(layout::kPositionText.row, layout::kPositionText.column);
  screen.setTextColour(15);
  screen.printText("X:", false);
  screen.printNumber(editor.state.CurX, false);
  screen.printText("Y:", false);
  screen.printNumber(editor.state.CurY, false);
  screen.printText("   ", true);
  screen.locateText(layout::kColourText.row, layout::kColourText.column);
  screen.setTextColour(15);
  screen.printText("       CHOOSECOL:", false);
  screen.printNumber(colourAt(screen, at), true);
}

}  // namespace

// The four full rows and the short fifth row behave as one grid with wrap-around; the short
// row's four cells sit under the first four columns.
PickerPosition movePicker(PickerPosition from, const std::string& key) {
  auto [x, y] = from;
  if (key == keys::kUp) {
    y -= kCellPitch;
    // Past the fourth column there is no short-row cell, so Up from the top row lands on the last
    // full row. In the first four columns it lands on the short row instead.
    if (x > kShortRowLastColumn && y < kTopRow) y = kLastFullRow;
    if (y < kTopRow) y = kShortRow;
  } else if (key == keys::kDown) {
    y += kCellPitch;
    if (x > kShortRowLastColumn && y > kLastFullRow) y = kTopRow;
    if (y > kShortRow) y = kTopRow;
  } else if (key == keys::kLeft) {
    x -= kCellPitch;
    // The short row wraps within its own four cells. x is then no longer negative, so the next
    // line leaves it alone.
    if (y == kShortRow && x < 0) x = kShortRowLastColumn;
    if (x < 0) x = kLastColumn;
  } else if (key == keys::kRight) {
    x += kCellPitch;
    if (x > kLastColumn) x = 0;
    if (y == kShortRow && x > kShortRowLastColumn) x = 0;
  }
  return {x, y};
}

std::optional<PickerPosition> pickerCellAt(int x, int y) {
  const auto cellLeft = [x](int lastLeft) {
    // The clamp keeps an x at or beyond the last cell's far edge in that cell instead of giving a
    // column past the end.
    return std::min(x / kCellPitch, lastLeft / kCellPitch) * kCellPitch;
  };
  if (y >= kTopRow && y < kShortRow && x >= 0 && x <= layout::kStrip.right)
    return PickerPosition{cellLeft(kLastColumn), kTopRow + (y - kTopRow) / kCellPitch * kCellPitch};
  if (y >= kShortRow && y <= layout::kShortRow.bottom && x >= 0 && x <= layout::kShortRow.right)
    return PickerPosition{cellLeft(kShortRowLastColumn), kShortRow};
  // The last full row's bottom line, past the short row.
  if (y == kShortRow && x >= 0 && x <= layout::kStrip.right)
    return PickerPosition{cellLeft(kLastColumn), kLastFullRow};
  return std::nullopt;
}

namespace {

void takeColour(Editor& editor, PickerPosition at, PickedColour which) {
  auto& state = editor.state;
  const auto colour = static_cast<float>(colourAt(editor.screen(), at));
  if (which == PickedColour::Drawing) {
    state.CurCol = colour;
  } else {
    state.BackgroundCol = colour;
  }
}

// Lines in the drawing colour would hide cells of that colour, so the two never stay equal.
void leavePicker(Editor& editor, PickerPosition at) {
  auto& state = editor.state;
  // With CurCol and BackgroundCol both 4, the background becomes 9. This also happens when B picks
  // the current drawing colour, so the stored background can differ from the cell chosen.
  if (state.CurCol == state.BackgroundCol) state.BackgroundCol += kBackgroundStep;
  drawPickerBox(editor.screen(), at, toInt(state.BackgroundCol));
  state.PickerX = static_cast<float>(at.x);
  state.PickerY = static_cast<float>(at.y);
  redrawEditor(editor);
}

// A press of a button on a cell: where the picker goes, and what it takes there.
std::optional<std::pair<PickerPosition, PickedColour>> clickedColour(const PointerEvent& event) {
  if (event.kind != PointerEvent::Kind::Press) return std::nullopt;
  const std::optional<PickerPosition> at = pickerCellAt(event.x, event.y);
  if (!at) return std::nullopt;
  return std::pair{
      *at, event.button == PointerButton::Left ? PickedColour::Drawing : PickedColour::Background};
}

}  // namespace

void pickColourAt(Editor& editor, PickerPosition at, PickedColour which) {
  takeColour(editor, at, which);
  leavePicker(editor, at);
}

void chooseColour(Editor& editor) {
  auto& state = editor.state;
  auto& screen = editor.screen();
  PickerPosition at{toInt(state.PickerX), toInt(state.PickerY)};
  drawPickerBox(screen, at, toInt(state.BackgroundCol));
  const std::string escape(1, keys::kEscape);
  const std::string enter(1, keys::kEnter);
  editor.platform.setCrosshairAreas({kStripArea, kShortRowArea});
  std::string key;
  do {
    printPickerStatus(editor, at);
    drawPickerBox(screen, at, kBoxColour);
    editor.platform.waitInput();
    const Input input = editor.platform.pollInput();
    key = keys::upperCased(input.key);
    const auto clicked = input.pointer ? clickedColour(*input.pointer) : std::nullopt;
    // Erases the box while at still names the old cell. An input with neither key nor click leaves
    // it standing.
    if (!key.empty() || clicked) drawPickerBox(screen, at, toInt(state.BackgroundCol));
    if (clicked) {
      at = clicked->first;
      takeColour(editor, at, clicked->second);
      break;
    }
    if (key == enter || key == "B") {
      takeColour(editor, at, key == enter ? PickedColour::Drawing : PickedColour::Background);
      break;
    }
    // Escape passes through here too, but movePicker returns the position unchanged for keys other
    // than the arrows, so the box's last cell is what leavePicker saves.
    at = movePicker(at, key);
  } while (key != escape);
  editor.platform.setCrosshairAreas({});
  leavePicker(editor, at);
}

}  // namespace qw
