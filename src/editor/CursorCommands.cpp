#include "editor/CursorCommands.h"

#include "editor/EditorLayout.h"
#include "editor/UndoBuffers.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr auto kCellPitch = static_cast<float>(layout::kCellPitch);
constexpr layout::Box kCorners = layout::kCursorCorners;

// One cell along an axis; the move is taken back when the box would pass the grid's edge.
void step(float& cell, float& screen, int direction, int lowest, int highest) {
  screen += kCellPitch * static_cast<float>(direction);
  cell += static_cast<float>(direction);
  if (screen < static_cast<float>(lowest) || screen > static_cast<float>(highest)) {
    screen -= kCellPitch * static_cast<float>(direction);
    cell -= static_cast<float>(direction);
  }
}

void stepVertically(EditorState& state, int direction) {
  step(state.CurY, state.CurScreenY, direction, kCorners.top, kCorners.bottom);
}

void stepHorizontally(EditorState& state, int direction) {
  step(state.CurX, state.CurScreenX, direction, kCorners.left, kCorners.right);
}

}  // namespace

void cursorUp(Editor& editor) {
  stepVertically(editor.state, -1);
}
void cursorDown(Editor& editor) {
  stepVertically(editor.state, 1);
}
void cursorLeft(Editor& editor) {
  stepHorizontally(editor.state, -1);
}
void cursorRight(Editor& editor) {
  stepHorizontally(editor.state, 1);
}

void setPixel(Editor& editor) {
  editor.currentCell() = editor.state.CurCol;
}

void clearPixel(Editor& editor) {
  editor.currentCell() = 0;
}

// The colour is taken as the screen shows it (its low 8 bits), so a cell above 255 from a
// tile file cannot make the status line's text colour fail and end the program.
void eyedropper(Editor& editor) {
  editor.state.CurCol = static_cast<float>(toInt(editor.currentCell()) & 0xFF);
}

void toggleTrace(Editor& editor) {
  if (editor.state.TraceOn == 1) {
    editor.state.TraceOn = 0;
  } else if (editor.state.TraceOn == 0) {
    editor.state.TraceOn = 1;
  }
}

}  // namespace qw
