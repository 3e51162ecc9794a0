/*
 * Binds each key of the editor screen to its command, its help texts and the way the screen is
 * brought up to date afterwards. The main path is dispatchKey, which hands LastKey to
 * runKeyCommand; that finds the row, takes a snapshot if the row asks for one, runs the command
 * and redraws as the row says. The pointer code enters at runKeyCommand with a key of its own
 * choosing. The ? help and the key reference read the same rows, so a change to a row shows in all
 * of them.
 */
#include "app/KeyTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "editor/Clipboard.h"
#include "editor/ColourOperations.h"
#include "editor/CursorCommands.h"
#include "editor/EditorScreen.h"
#include "editor/HistoryCommands.h"
#include "editor/Keys.h"
#include "editor/NewTile.h"
#include "editor/TestTileView.h"
#include "editor/Transforms.h"
#include "editor/UndoBuffers.h"
#include "files/GifImport.h"
#include "files/PictureImport.h"
#include "files/TileCommands.h"
#include "screens/ColourPicker.h"
#include "screens/ErrorReport.h"
#include "screens/HelpScreens.h"
#include "screens/OptionsScreen.h"
#include "screens/QuiltScreen.h"
#include "screens/QuitCommand.h"

namespace qw {
namespace {

// Shared by the arrow keys and F1. It has no lines, which keyHelpOf takes to mean that there is
// nothing to show.
const KeyHelpText kNoKeyHelp;

// Covers help of a single line starting at column originX. The F5 row has three lines and
// therefore spells out its KeyHelpText by hand.
KeyHelpText keyHelp(int originX, std::string_view line) {
  return {originX, {line}};
}

// Gives the help screen keyHelpOf as an argument, so that it reaches the table through the lookup.
// The table holds this function's address and keyHelpOf reads the table, but that is no loop at
// start-up: building the table only stores the address, and the lookup runs once a key is pressed.
void showTableKeyHelp(Editor& editor) {
  showKeyHelp(editor, keyHelpOf);
}

// In the order the keys are looked up; the numbers are the rows of the key reference, which the
// README and the manual page show as these rows name and explain them. Built at
// first use, after start-up: the key strings it copies are start-up objects of another header,
// and not every compiler initialises those first (Emscripten's clang 14 does not).
const auto& keyTableRows() {
  // Each row gives its fields in the order KeyBinding declares them; the last,
  // goesOnAfterFileFailure, is false where a row leaves it out. For F the end of the row reads
  // replaceColour, true, Then::Redraw: snapshot, command, redraw. The array's length comes from
  // the number of rows, so a new row needs no count changed. The names, titles and explanations
  // are views, so they must point at text that lives as long as the table, as string literals do.
  // Two keys may share a command, as S and Ctrl+S do, but each needs a key string of its own.
  static const std::array kKeyTable{
      KeyBinding{keys::kUp, "↑", "cursorUp", "cursor up",
                 "move the cell cursor one cell up; it stops at the top edge", kNoKeyHelp, cursorUp,
                 false, Then::Nothing},  // 1
      KeyBinding{keys::kDown, "↓", "cursorDown", "cursor down",
                 "move the cell cursor one cell down; it stops at the bottom edge", kNoKeyHelp,
                 cursorDown, false, Then::Nothing},  // 2
      KeyBinding{keys::kLeft, "←", "cursorLeft", "cursor left",
                 "move the cell cursor one cell left; it stops at the left edge", kNoKeyHelp,
                 cursorLeft, false, Then::Nothing},  // 3
      KeyBinding{keys::kRight, "→", "cursorRight", "cursor right",
                 "move the cell cursor one cell right; it stops at the right edge", kNoKeyHelp,
                 cursorRight, false, Then::Nothing},  // 4
      KeyBinding{" ", "SPACE", "setPixel", "set pixel", "the current cell takes the drawing colour",
                 keyHelp(25, "Put's a pixel at current location"), setPixel, false,
                 Then::Redraw},  // 5
      KeyBinding{std::string(1, keys::kTab), "TAB", "chooseColour", "colour picker",
                 "move over the palette strip with the arrows (wrapping); Enter picks the drawing "
                 "colour, B the background colour, Esc leaves",
                 keyHelp(25, "Goto color picker"), chooseColour, false, Then::Own},  // 6
      KeyBinding{"F", "F", "replaceColour", "replace colour",
                 "every cell of the current cell's colour takes the drawing colour",
                 keyHelp(0, "Change all CL color to current color"), replaceColour, true,
                 Then::Redraw},  // 7
      KeyBinding{"\b", "BACKSPACE", "clearPixel", "clear pixel", "the current cell becomes black",
                 keyHelp(25, "deletes the pixel at current location"), clearPixel, false,
                 Then::Redraw},  // 8
      KeyBinding{
          "S", "S", "saveCommand", "save",
          "writes the tile to the very file it was loaded from or last saved to (an untitled tile "
          "opens the save-as dialogue); before writing over that file changed on disk, or over "
          "any other file, it asks \"ARE YOU SURE (Y/N)\"",
          keyHelp(25, "immediately saves current tile"), saveCommand, false, Then::Redraw,
          true},  // 9
      KeyBinding{
          "A", "A", "saveAsDialog", "save as",
          "asks for a name (1–8 letters or digits) and whether to write BASIC DATA lines instead; "
          "an existing file of that name is written over only after \"ARE YOU SURE (Y/N)\" is "
          "answered Y",
          keyHelp(25, "openes save-as dialogue"), saveAsDialog, false, Then::Redraw, true},  // 10
      KeyBinding{
          "L", "L", "loadCommand", "load",
          "chooses a .tsv file of the folder with the arrows and Enter (Esc cancels); a tile with "
          "unsaved changes first asks \"ARE YOU SURE (Y/N)\"",
          keyHelp(25, "Loads a tile"), loadCommand, false, Then::Redraw, true},  // 11
      KeyBinding{"<", "<", "flipTileX", "flip X", "mirrors the tile left to right",
                 keyHelp(25, "Flips tile on X-axis"), flipTileX, true, Then::Redraw},  // 12
      KeyBinding{",", ",", "flipTileY", "flip Y", "mirrors the tile top to bottom",
                 keyHelp(25, "Flips tile on y-axis"), flipTileY, true, Then::Redraw},  // 13
      KeyBinding{">", ">", "rotateTile", "rotate", "turns the tile a quarter clockwise",
                 keyHelp(25, "Rotate the tile"), rotateTile, true, Then::Redraw},  // 14
      KeyBinding{std::string(1, keys::kEscape), "ESC", "confirmQuit", "quit",
                 "asks \"ARE YOU SURE (Y/N)\"; Y shows the credits, whose key ends the program",
                 keyHelp(25, "Quits program"), confirmQuit, false, Then::Own},  // 15
      KeyBinding{"N", "N", "confirmNewTile", "new tile",
                 "asks \"ARE YOU SURE (Y/N)\"; Y starts an empty, untitled tile",
                 keyHelp(25, "Start a new tile"), confirmNewTile, false, Then::Own},  // 16
      KeyBinding{"D", "D", "eyedropper", "eyedropper",
                 "the drawing colour becomes the current cell's colour",
                 keyHelp(15, "sets current color to current location"), eyedropper, true,
                 Then::Nothing},  // 17
      KeyBinding{"T", "T", "toggleTrace", "trace",
                 "switches trace mode: the cursor paints every cell it stands on",
                 keyHelp(25, "Turns trace on/off"), toggleTrace, false, Then::Nothing},  // 18
      KeyBinding{"R", "R", "noiseHighlight", "noise on highlight",
                 "cells of the current cell's colour move randomly one step up or down the palette",
                 keyHelp(5, "Slightly randomizes the CL color"), noiseHighlight, true,
                 Then::Redraw},  // 19
      KeyBinding{"=", "=", "paletteUpHighlight", "highlight up",
                 "cells of the current cell's colour go one step up the palette",
                 keyHelp(20, "moves all colors as CL up"), paletteUpHighlight, true,
                 Then::Redraw},  // 20
      KeyBinding{"-", "-", "paletteDownHighlight", "highlight down",
                 "cells of the current cell's colour go one step down the palette",
                 keyHelp(20, "moves all colors as CL down"), paletteDownHighlight, true,
                 Then::Redraw},  // 21
      KeyBinding{keys::kF2, "F2", "bufferTile", "buffer",
                 "keeps a copy of the tile (shown as \"UNDO TO:\")",
                 keyHelp(20, "buffer the current tile to undo space"), bufferTile, false,
                 Then::Redraw},  // 22
      KeyBinding{keys::kF3, "F3", "unbufferTile", "un-buffer",
                 "brings the kept copy back (an all-black copy counts as empty)",
                 keyHelp(25, "undo's tile to last buffer"), unbufferTile, false,
                 Then::Redraw},  // 23
      KeyBinding{keys::kF1, "F1", "showHelpPages", "help",
                 "three pages of help; any key turns a page", kNoKeyHelp, showHelpPages, false,
                 Then::Redraw},  // 24
      KeyBinding{"?", "?", "showKeyHelp", "key help", "press a key to read what it does; F1 ends",
                 keyHelp(25, "Key by Key help"), showTableKeyHelp, false, Then::Own},  // 25
      KeyBinding{"E", "E", "noiseAll", "noise",
                 "every cell moves randomly one step up or down the palette",
                 keyHelp(25, "slightly randomize entire tile"), noiseAll, true,
                 Then::Redraw},  // 26
      KeyBinding{"W", "W", "paletteUpAll", "all up",
                 "every cell goes one step up the palette (at most 255)",
                 keyHelp(25, "moves all tiles colors up"), paletteUpAll, true, Then::Redraw},  // 27
      KeyBinding{"Q", "Q", "paletteDownAll", "all down",
                 "every cell goes one step down the palette (at least 0)",
                 keyHelp(25, "moves all tiles colors down"), paletteDownAll, true,
                 Then::Redraw},  // 28
      KeyBinding{
          "+", "+", "paletteUpCell", "cell up", "the current cell goes one step up the palette",
          keyHelp(25, "moves current location color up"), paletteUpCell, true, Then::Redraw},  // 29
      KeyBinding{"_", "_", "paletteDownCell", "cell down",
                 "the current cell goes one step down the palette",
                 keyHelp(20, "moves current location color down"), paletteDownCell, true,
                 Then::Redraw},  // 30
      KeyBinding{"O", "O", "staggerFill", "staggered fill",
                 "like F, but only on one colour of a checkerboard, chosen by the cursor's column",
                 keyHelp(25, "Stagger fill entire tile"), staggerFill, false, Then::Redraw},  // 31
      KeyBinding{"Y", "Y", "bossMessage", "comment",
                 "shows two short messages for two seconds each", keyHelp(25, "general comment"),
                 bossMessage, false, Then::Nothing},  // 32
      KeyBinding{"I", "I", "importGifCommand", "import GIF",
                 "chooses a GIF87a picture of the folder, then a 15 × 15 piece of it with the "
                 "arrows (= and - change the step), Enter takes it",
                 keyHelp(35, "import a gif"), importGifCommand, true, Then::Own, true},  // 33
      KeyBinding{
          keys::kF4, "F4", "testTile", "test tile",
          "repeats the tile over the screen; Enter lists its colour numbers, any other key returns",
          keyHelp(35, "testtile a tile"), testTile, false, Then::Own},  // 34
      KeyBinding{keys::kF5,
                 "F5",
                 "autoUndo",
                 "auto-undo",
                 "brings back the tile as it was before the last snapshot",
                 {1,
                  {"After major operations, saves to a different",
                   "buffer than F2, and this key undoes to last ",
                   "major oeration. ie. E, +, -, >, < and such. "}},
                 autoUndo,
                 false,
                 Then::Redraw},  // 35
      KeyBinding{
          keys::kF6, "F6", "copyCut", "cut/copy",
          "grows a rectangle from the cursor with the arrows; Enter copies it (or cuts it, see F8)",
          keyHelp(35, "Cut/copy a section of tile"), copyCut, false, Then::Redraw},  // 36
      KeyBinding{keys::kF7, "F7", "pasteClipboard", "paste",
                 "pastes the clipboard at the cursor in the paste mode of F8",
                 keyHelp(35, "paste a cut section of tile"), pasteClipboard, false,
                 Then::Redraw},  // 37
      KeyBinding{keys::kF8, "F8", "showOptions", "options",
                 "copy or cut, paste mode (all, not back, only in back) and the back colour",
                 keyHelp(50, "Options"), showOptions, false, Then::ClearAndRedraw},  // 38
      KeyBinding{keys::kF9, "F9", "updateScreen", "update", "redraws the editor screen",
                 keyHelp(30, "auto update, in case of error"), updateScreen, false,
                 Then::ClearAndRedraw},  // 39
      KeyBinding{"/", "/", "scrollTileDown", "scroll down",
                 "moves every row one place down, wrapping around",
                 keyHelp(30, "Shift a tile up/down"), scrollTileDown, false, Then::Redraw},  // 40
      KeyBinding{".", ".", "scrollTileRight", "scroll right",
                 "moves every column one place right, wrapping around",
                 keyHelp(30, "Shift a tile left/right"), scrollTileRight, false,
                 Then::Redraw},  // 41
      KeyBinding{keys::kUndo, "Ctrl+Z", "undoChange", "undo",
                 "takes back the last change of the tile, up to 1000 changes back; each key that "
                 "changed the tile is one change",
                 keyHelp(25, "undo's the last change of the tile"), undoChange, false,
                 Then::ClearAndRedraw},  // 42
      KeyBinding{keys::kRedo, "Ctrl+Y", "redoChange", "redo",
                 "makes the last undone change again (Ctrl+Shift+Z does the same); a new change "
                 "after undoing drops the changes left to redo",
                 keyHelp(25, "redo's the last undone change"), redoChange, false,
                 Then::ClearAndRedraw},  // 43
      KeyBinding{keys::kAltLeft, "Alt+←", "shiftTileLeft", "shift left",
                 "moves every cell one place left, the cells leaving the left edge coming back at "
                 "the right",
                 keyHelp(30, "Shift a tile left"), shiftTileLeft, false, Then::Redraw},  // 44
      KeyBinding{keys::kAltRight, "Alt+→", "shiftTileRight", "shift right",
                 "moves every cell one place right, wrapping around, as . does",
                 keyHelp(30, "Shift a tile right"), shiftTileRight, false, Then::Redraw},  // 45
      KeyBinding{keys::kAltUp, "Alt+↑", "shiftTileUp", "shift up",
                 "moves every cell one place up, the cells leaving the top edge coming back at the "
                 "bottom",
                 keyHelp(30, "Shift a tile up"), shiftTileUp, false, Then::Redraw},  // 46
      KeyBinding{keys::kAltDown, "Alt+↓", "shiftTileDown", "shift down",
                 "moves every cell one place down, wrapping around, as / does",
                 keyHelp(30, "Shift a tile down"), shiftTileDown, false, Then::Redraw},  // 47
      KeyBinding{keys::kAltI, "Alt+I", "importPictureCommand", "import picture",
                 "chooses a .png, .gif or .bmp picture of the folder, any size and colours (mapped "
                 "to the nearest of the palette), then a 15 × 15 piece of it as I does",
                 keyHelp(25, "import a piece of any picture"), importPictureCommand, true,
                 Then::Own, true},  // 48
      KeyBinding{keys::kSave, "Ctrl+S", "saveCommand", "save",
                 "saves as S does: to the tile's own file, or by the save-as dialogue while it is "
                 "untitled",
                 keyHelp(25, "saves current tile, as S does"), saveCommand, false, Then::Redraw,
                 true},  // 49
      KeyBinding{keys::kQuilt, "Alt+Q", "quiltCommand", "quilt",
                 "opens the quilt of the folder, a map of its tiles side by side edited in place "
                 "(see Quilts); ESC or Alt+Q there comes back, and Alt+Q here goes to it again",
                 keyHelp(25, "the quilt: tiles side by side"), quiltCommand, false, Then::Own,
                 true},  // 50
  };
  // The array is static, so references and pointers to its rows stay valid after the call;
  // keyHelpOf relies on this when it returns the address of a row's help.
  return kKeyTable;
}

}  // namespace

// The array's type includes its length, which only this file knows. The span hides it, so callers
// need no change when a row is added.
std::span<const KeyBinding> keyTable() {
  return keyTableRows();
}

// Returns null for a key without a row and for a row without help lines, so the caller has to test
// the result. The pointer refers to static storage and must not be deleted.
const KeyHelpText* keyHelpOf(const std::string& key) {
  // B is no key of the editor screen: the colour picker takes it.
  static const KeyHelpText kBackgroundColour =
      keyHelp(25, "In color picker: changes background color");
  // Tested before the table is searched, so the help of a row for B, if one were added, would be
  // hidden by this text.
  if (key == "B") return &kBackgroundColour;
  const auto& rows = keyTableRows();
  // The comparison is exact and the rows hold capital letters: "F" finds its row, "f" finds none.
  // The first match wins.
  const auto* binding = std::find_if(rows.begin(), rows.end(),
                                     [&key](const KeyBinding& row) { return row.key == key; });
  // The test for the end has to come first, because end() must not be dereferenced. The second
  // test turns the arrows and F1, which use kNoKeyHelp, into null as well.
  if (binding == rows.end() || binding->keyHelp.lines.empty()) return nullptr;
  return &binding->keyHelp;
}

// The mark follows the same flag that runKeyCommand acts on, so the reference cannot disagree with
// what the key does: F gives "replace colour (snapshot)", while S gives plain "save".
std::string referenceTitle(const KeyBinding& row) {
  std::string title(row.title);
  if (row.snapshot) title += " (snapshot)";
  return title;
}

// The way in for a real key press. The crosshair areas are emptied before the command and are not
// set again here, so whoever shows the editor screen next has to set them. The pointer code calls
// runKeyCommand directly and so leaves the areas in place while a drag goes on.
void dispatchKey(Editor& editor) {
  // The screen a command opens has pointer areas of its own, or none.
  editor.platform.setCrosshairAreas({});
  runKeyCommand(editor, editor.state.LastKey);
}

// The key may be a reference to LastKey itself, which a command that reads further keys could
// change. It is therefore used only for the search; everything after that goes by the row. Keep it
// that way when adding steps after the command. The order is also fixed: search, snapshot,
// command, then drawing.
void runKeyCommand(Editor& editor, const std::string& key) {
  const auto& rows = keyTableRows();
  const auto* binding = std::find_if(rows.begin(), rows.end(),
                                     [&key](const KeyBinding& row) { return row.key == key; });
  // A key without a row does nothing at all: no snapshot is taken and nothing is redrawn.
  if (binding == rows.end()) return;
  if (binding->snapshot) snapshotTile(editor);
  // Stays true for commands that are not file commands: if one of those throws, the exception
  // leaves this function and the drawing below is never reached.
  bool ranToItsEnd = true;
  if (binding->goesOnAfterFileFailure) {
    // Runs the command so that a failure at the file is reported and the editor goes on. A result
    // of false means that the command was cut short, and it matters only to rows that end with
    // Then::Own.
    ranToItsEnd = runFileCommand(editor, binding->command);
  } else {
    binding->command(editor);
  }
  // A command that draws its own end was cut short before it: the editor is drawn here.
  const Then then = !ranToItsEnd && binding->then == Then::Own ? Then::Redraw : binding->then;
  switch (then) {
    case Then::Redraw:
      redrawEditor(editor);
      break;
    case Then::ClearAndRedraw:
      // Clearing has to come first, since after redrawEditor it would wipe out the editor just
      // drawn.
      editor.screen().clearScreen();
      redrawEditor(editor);
      break;
    // Nothing is drawn for either value, but for different reasons: after an arrow key the next
    // pass of the main loop shows the cursor, while a command marked Own has already dealt with
    // the screen. A new command that changes cells and draws nothing itself belongs under Redraw.
    case Then::Nothing:
    case Then::Own:
      break;
  }
}

}  // namespace qw
