#include "app/MainLoop.h"

#include "app/KeyTable.h"
#include "editor/EditorScreen.h"
#include "editor/Keys.h"
#include "files/TileCommands.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"
#include "screens/SplashScreen.h"

namespace qw {
namespace {

constexpr int kCursorColour = 4;

std::string trimmedArgument(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The tile file named on the command line; ".TSV" is implied when its last component (it may
// be a path) has no extension.
std::string commandLineTileName(const std::string& argument) {
  std::string name = trimmedArgument(argument);
  const std::size_t lastComponent = name.find_last_of("/\\") + 1;  // 0 for a bare name
  if (!name.empty() && name.find('.', lastComponent) == std::string::npos) name += ".TSV";
  return name;
}

// The cursor box around the current cell and the four markers on the preview's frame.
void drawCursor(Editor& editor, int boxColour, int markerColour) {
  Screen& screen = editor.screen();
  const EditorState& state = editor.state;
  const int boxX = toInt(state.CurScreenX);
  const int boxY = toInt(state.CurScreenY);
  screen.drawBox(boxX, boxY, boxX + 5, boxY + 5, boxColour);
  const int cellX = toInt(state.CurX);
  const int cellY = toInt(state.CurY);
  screen.plotPixel(198, cellY + 60, markerColour);
  screen.plotPixel(218, cellY + 60, markerColour);
  screen.plotPixel(cellX + 200, 58, markerColour);
  screen.plotPixel(cellX + 200, 78, markerColour);
}

void showKeyReadout(Editor& editor) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  if (state.LastKey != state.PrevKey && !state.LastKey.empty()) screen.fillBox(0, 100, 50, 120, 0);
  drawText(screen, "CURKEY:", 6, 92, 15, 7);
  drawText(screen, state.LastKey, 15, 100, 15, 7);
  state.PrevKey = state.LastKey;
}

}  // namespace

void startEditor(Editor& editor) {
  EditorState& state = editor.state;
  state.PasteMode = 0;
  state.PasteBackCol = 0;
  state.CutMode = 0;
  state.GifFailed = 0;
  state.CommandLine = commandLineTileName(editor.platform.commandLineText());
  showSplash(editor);
  state.Tile.fill(0);
  state.ScratchTile.fill(0);
  state.BufferTile.fill(0);
  state.AutoUndoTile.fill(0);
  state.Clipboard = ClipboardGrid(0, 0);
  state.FileName = "UNTITLED";
  editor.screen().clearScreen();
  editor.screen().setGraphicsMode();
  if (!state.CommandLine.empty()) loadFromCommandLine(editor);
  resetCursorAndColours(state);
  editor.markTileSaved();
  redrawEditor(editor);
}

void runMainLoopPass(Editor& editor, WindowSession* session) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  printStatusLine(editor, CurColEnding::TwoBlanks);
  editor.platform.waitRetrace();
  if (state.TraceOn == 1) {
    editor.currentCell() = state.CurCol;
    redrawEditor(editor);
  }
  drawCursor(editor, kCursorColour, toInt(state.CurCol));
  screen.setTextColour(15);
  state.LastKey = keys::upperCased(session ? session->pollKey() : editor.platform.pollKey());
  if (!state.LastKey.empty()) {
    const int lineColour = toInt(state.BackgroundCol);
    drawCursor(editor, lineColour, lineColour);
  }
  if (session) {
    session->dispatch();
  } else {
    dispatchKey(editor);
  }
  showKeyReadout(editor);
  if (session) session->showTileStatus();
}

void runEditor(Editor& editor) {
  WindowSession session(editor);
  startEditor(editor);
  session.showTileStatus();
  for (;;) runMainLoopPass(editor, &session);
}

}  // namespace qw
