#include "screens/ColourPicker.h"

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

void drawPickerBox(Screen& screen, PickerPosition at, int colour) {
  screen.drawBox(at.x, at.y, at.x + kCellPitch, at.y + kCellPitch, colour);
}

// Every cell's inside shows its colour index.
int colourAt(const Screen& screen, PickerPosition at) {
  return screen.readPixel(at.x + layout::kCellInset, at.y + layout::kCellInset);
}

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
    if (x > kShortRowLastColumn && y < kTopRow) y = kLastFullRow;
    if (y < kTopRow) y = kShortRow;
  } else if (key == keys::kDown) {
    y += kCellPitch;
    if (x > kShortRowLastColumn && y > kLastFullRow) y = kTopRow;
    if (y > kShortRow) y = kTopRow;
  } else if (key == keys::kLeft) {
    x -= kCellPitch;
    if (y == kShortRow && x < 0) x = kShortRowLastColumn;
    if (x < 0) x = kLastColumn;
  } else if (key == keys::kRight) {
    x += kCellPitch;
    if (x > kLastColumn) x = 0;
    if (y == kShortRow && x > kShortRowLastColumn) x = 0;
  }
  return {x, y};
}

void chooseColour(Editor& editor) {
  auto& state = editor.state;
  auto& screen = editor.screen();
  PickerPosition at{toInt(state.PickerX), toInt(state.PickerY)};
  drawPickerBox(screen, at, toInt(state.BackgroundCol));
  const std::string escape(1, keys::kEscape);
  const std::string enter(1, keys::kEnter);
  std::string key;
  do {
    printPickerStatus(editor, at);
    drawPickerBox(screen, at, kBoxColour);
    editor.platform.waitKey();
    key = keys::upperCased(editor.platform.pollKey());
    if (!key.empty()) drawPickerBox(screen, at, toInt(state.BackgroundCol));
    if (key == enter) {
      state.CurCol = static_cast<float>(colourAt(screen, at));
      break;
    }
    if (key == "B") {
      state.BackgroundCol = static_cast<float>(colourAt(screen, at));
      break;
    }
    at = movePicker(at, key);
  } while (key != escape);
  // Lines in the drawing colour would hide cells of that colour, so the two never stay equal.
  if (state.CurCol == state.BackgroundCol) state.BackgroundCol += kBackgroundStep;
  drawPickerBox(screen, at, toInt(state.BackgroundCol));
  state.PickerX = static_cast<float>(at.x);
  state.PickerY = static_cast<float>(at.y);
  redrawEditor(editor);
}

}  // namespace qw
