#include "app/KeyTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "editor/Clipboard.h"
#include "editor/ColourOperations.h"
#include "editor/CursorCommands.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "editor/NewTile.h"
#include "editor/TestTileView.h"
#include "editor/Transforms.h"
#include "editor/UndoBuffers.h"
#include "files/GifImport.h"
#include "files/PictureImport.h"
#include "files/TileCommands.h"
#include "screens/ColourPicker.h"
#include "screens/HelpScreens.h"
#include "screens/OptionsScreen.h"
#include "screens/QuitCommand.h"

namespace qw {
namespace {

// In the order the keys are looked up; the numbers are the rows of the key reference. Built at
// first use, after start-up: the key strings it copies are start-up objects of another header,
// and not every compiler initialises those first (Emscripten's clang 14 does not).
const auto& keyTableRows() {
  static const std::array kKeyTable{
      KeyBinding{keys::kUp, "cursorUp", cursorUp, false, Then::Nothing},                       // 1
      KeyBinding{keys::kDown, "cursorDown", cursorDown, false, Then::Nothing},                 // 2
      KeyBinding{keys::kLeft, "cursorLeft", cursorLeft, false, Then::Nothing},                 // 3
      KeyBinding{keys::kRight, "cursorRight", cursorRight, false, Then::Nothing},              // 4
      KeyBinding{" ", "setPixel", setPixel, false, Then::Redraw},                              // 5
      KeyBinding{std::string(1, keys::kTab), "chooseColour", chooseColour, false, Then::Own},  // 6
      KeyBinding{"F", "replaceColour", replaceColour, true, Then::Redraw},                     // 7
      KeyBinding{"\b", "clearPixel", clearPixel, false, Then::Redraw},                         // 8
      KeyBinding{"S", "saveCommand", saveCommand, false, Then::Redraw},                        // 9
      KeyBinding{"A", "saveAsDialog", saveAsDialog, false, Then::Redraw},                      // 10
      KeyBinding{"L", "loadCommand", loadCommand, false, Then::Redraw},                        // 11
      KeyBinding{"<", "flipTileX", flipTileX, true, Then::Redraw},                             // 12
      KeyBinding{",", "flipTileY", flipTileY, true, Then::Redraw},                             // 13
      KeyBinding{">", "rotateTile", rotateTile, true, Then::Redraw},                           // 14
      KeyBinding{std::string(1, keys::kEscape), "confirmQuit", confirmQuit, false,
                 Then::Own},                                                              // 15
      KeyBinding{"N", "confirmNewTile", confirmNewTile, false, Then::Own},                // 16
      KeyBinding{"D", "eyedropper", eyedropper, true, Then::Nothing},                     // 17
      KeyBinding{"T", "toggleTrace", toggleTrace, false, Then::Nothing},                  // 18
      KeyBinding{"R", "noiseHighlight", noiseHighlight, true, Then::Redraw},              // 19
      KeyBinding{"=", "paletteUpHighlight", paletteUpHighlight, true, Then::Redraw},      // 20
      KeyBinding{"-", "paletteDownHighlight", paletteDownHighlight, true, Then::Redraw},  // 21
      KeyBinding{keys::kF2, "bufferTile", bufferTile, false, Then::Redraw},               // 22
      KeyBinding{keys::kF3, "unbufferTile", unbufferTile, false, Then::Redraw},           // 23
      KeyBinding{keys::kF1, "showHelpPages", showHelpPages, false, Then::Redraw},         // 24
      KeyBinding{"?", "showKeyHelp", showKeyHelp, false, Then::Own},                      // 25
      KeyBinding{"E", "noiseAll", noiseAll, true, Then::Redraw},                          // 26
      KeyBinding{"W", "paletteUpAll", paletteUpAll, true, Then::Redraw},                  // 27
      KeyBinding{"Q", "paletteDownAll", paletteDownAll, true, Then::Redraw},              // 28
      KeyBinding{"+", "paletteUpCell", paletteUpCell, true, Then::Redraw},                // 29
      KeyBinding{"_", "paletteDownCell", paletteDownCell, true, Then::Redraw},            // 30
      KeyBinding{"O", "staggerFill", staggerFill, false, Then::Redraw},                   // 31
      KeyBinding{"Y", "bossMessage", bossMessage, false, Then::Nothing},                  // 32
      KeyBinding{"I", "importGifCommand", importGifCommand, true, Then::Own},             // 33
      KeyBinding{keys::kF4, "testTile", testTile, false, Then::Own},                      // 34
      KeyBinding{keys::kF5, "autoUndo", autoUndo, false, Then::Redraw},                   // 35
      KeyBinding{keys::kF6, "copyCut", copyCut, false, Then::Redraw},                     // 36
      KeyBinding{keys::kF7, "pasteClipboard", pasteClipboard, false, Then::Redraw},       // 37
      KeyBinding{keys::kF8, "showOptions", showOptions, false, Then::ClearAndRedraw},     // 38
      KeyBinding{keys::kF9, "updateScreen", updateScreen, false, Then::ClearAndRedraw},   // 39
      KeyBinding{"/", "scrollTileDown", scrollTileDown, false, Then::Redraw},             // 40
      KeyBinding{".", "scrollTileRight", scrollTileRight, false, Then::Redraw},           // 41
      // Keys the original leaves unbound.
      KeyBinding{keys::kAltI, "importPictureCommand", importPictureCommand, true, Then::Own},
  };
  return kKeyTable;
}

}  // namespace

std::span<const KeyBinding> keyTable() {
  return keyTableRows();
}

void dispatchKey(Editor& editor) {
  const auto& key = editor.state.LastKey;
  const auto& rows = keyTableRows();
  const auto* binding = std::find_if(rows.begin(), rows.end(),
                                     [&key](const KeyBinding& row) { return row.key == key; });
  if (binding == rows.end()) return;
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
    case Then::Nothing:
    case Then::Own:
      break;
  }
}

}  // namespace qw
