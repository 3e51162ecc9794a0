/*
 * Turns the key in the state's LastKey into a command. A search of a constant table finds the
 * key's row, the row's function changes the editor, and the row's ending decides what is redrawn
 * afterwards. A row may also ask for a snapshot, which is made before the command so that it sees
 * the tile as the key found it.
 */
#include "editor/KeyTable.h"

#include <algorithm>
#include <array>

#include "editor/CursorCommands.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "editor/UndoBuffers.h"

namespace qw {
namespace {

// In the order the keys are looked up; the numbers are the rows of the key reference.
const std::array kKeyTable{
    KeyBinding{keys::kUp, "cursorUp", cursorUp, false, Then::Nothing},           // 1
    KeyBinding{keys::kDown, "cursorDown", cursorDown, false, Then::Nothing},     // 2
    KeyBinding{keys::kLeft, "cursorLeft", cursorLeft, false, Then::Nothing},     // 3
    KeyBinding{keys::kRight, "cursorRight", cursorRight, false, Then::Nothing},  // 4
    KeyBinding{" ", "setPixel", setPixel, false, Then::Redraw},                  // 5
    KeyBinding{"\b", "clearPixel", clearPixel, false, Then::Redraw},             // 8
    KeyBinding{"D", "eyedropper", eyedropper, true, Then::Nothing},              // 17
    KeyBinding{"T", "toggleTrace", toggleTrace, false, Then::Nothing},           // 18
    KeyBinding{keys::kF2, "bufferTile", bufferTile, false, Then::Redraw},        // 22
    KeyBinding{keys::kF3, "unbufferTile", unbufferTile, false, Then::Redraw},    // 23
    KeyBinding{keys::kF5, "autoUndo", autoUndo, false, Then::Redraw},            // 35
};

}  // namespace

std::span<const KeyBinding> keyTable() {
  return kKeyTable;
}

void dispatchKey(Editor& editor) {
  const auto& key = editor.state.LastKey;
  // The first matching row wins, so a key listed twice would run its earlier row only. The match
  // is exact, case included: "D" has a row, "d" has none.
  const auto* binding = std::find_if(kKeyTable.begin(), kKeyTable.end(),
                                     [&key](const KeyBinding& row) { return row.key == key; });
  // A key without a row does nothing here, not even a redraw.
  if (binding == kKeyTable.end()) return;
  if (binding->snapshot) snapshotTile(editor);
  binding->command(editor);
  switch (binding->then) {
    case Then::Redraw:
      redrawEditor(editor);
      break;
    case Then::ClearAndRedraw:
      editor.screen().clearScreen();
      redrawEditor(editor);
      break;
    // Own ends like Nothing here: no drawing follows the command.
    case Then::Nothing:
    case Then::Own:
      break;
  }
}

}  // namespace qw
