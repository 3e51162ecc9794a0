#include "editor/NewTile.h"

#include "editor/Confirmation.h"
#include "editor/EditorScreen.h"
#include "platform/VectorFont.h"

namespace qw {
namespace {

constexpr int kMessageTop = 120;
constexpr int kMessageColour = 4;
constexpr int kAdvance = 7;
constexpr double kMessageSeconds = 2;

// Shown until a key or the time is up; the key stays for the main loop. Drawing the text again
// in colour 0 erases it.
void flashMessage(Editor& editor, const char* text, int originX) {
  drawText(editor.screen(), text, originX, kMessageTop, kMessageColour, kAdvance);
  editor.platform.waitKey(kMessageSeconds);
  drawText(editor.screen(), text, originX, kMessageTop, 0, kAdvance);
}

}  // namespace

void confirmNewTile(Editor& editor) {
  if (awaitConfirmation(editor)) {
    resetNewTile(editor);
    return;
  }
  editor.screen().clearScreen();
  redrawEditor(editor);
}

void resetNewTile(Editor& editor) {
  auto& state = editor.state;
  resetCursorAndColours(state);
  state.Tile.fill(0);
  state.ScratchTile.fill(0);
  editor.markTileSaved();
  editor.screen().clearScreen();
  state.TraceOn = 0;
  state.FileName = "UNTITLED";
  editor.tileOrigin = {};  // a new tile has no file yet, so any file S or A meets is another's
  editor.tileFileReplaced();
  redrawEditor(editor);
}

// The rebuild is the key table's clear-and-redraw ending of F9; the command changes no state.
void updateScreen(Editor&) {}

void bossMessage(Editor& editor) {
  flashMessage(editor, "Who is the boss of you?", 65);
  flashMessage(editor, "ME!  I am the boss of you!", 55);
}

}  // namespace qw
