#include "app/MainLoop.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/EditorPointer.h"
#include "editor/EditorLayout.h"
#include "editor/EditorScreen.h"
#include "editor/HistoryCommands.h"
#include "editor/Keys.h"
#include "editor/Recovery.h"
#include "files/QuiltFile.h"
#include "files/TileCommands.h"
#include "files/TileFile.h"
#include "platform/Numbers.h"
#include "platform/VectorFont.h"
#include "screens/QuiltScreen.h"
#include "screens/SplashScreen.h"

namespace qw {
namespace {

constexpr int kCursorColour = 4;
constexpr int kReadoutColour = 15;
constexpr int kReadoutAdvance = 7;
constexpr std::string_view kKeyLabel = "CURKEY:";

// The cursor box around the current cell and the four markers on the preview's frame.
void drawCursor(Editor& editor, int boxColour, int markerColour) {
  Screen& screen = editor.screen();
  const EditorState& state = editor.state;
  const int boxX = toInt(state.CurScreenX);
  const int boxY = toInt(state.CurScreenY);
  screen.drawBox(boxX, boxY, boxX + layout::kCellPitch, boxY + layout::kCellPitch, boxColour);
  // CurX and CurY count from 1, preview pixels from 0.
  const int column = layout::kPreviewPixels.x + toInt(state.CurX) - 1;
  const int row = layout::kPreviewPixels.y + toInt(state.CurY) - 1;
  const layout::Box frame = layout::kPreviewFrame;
  screen.plotPixel(frame.left, row, markerColour);
  screen.plotPixel(frame.right, row, markerColour);
  screen.plotPixel(column, frame.top, markerColour);
  screen.plotPixel(column, frame.bottom, markerColour);
}

// What drawing the readout may touch: its box and both texts' glyphs, on the screen.
DrawnBox keyReadoutBox(const std::string& key) {
  const layout::Box box = layout::kKeyReadout;
  const layout::Point label = layout::kKeyLabelOrigin;
  const layout::Point keyAt = layout::kKeyOrigin;
  const TextBounds labelBounds = textBounds(kKeyLabel, label.x, label.y, kReadoutAdvance);
  const TextBounds keyBounds = textBounds(key, keyAt.x, keyAt.y, kReadoutAdvance);
  int left = std::min(box.left, labelBounds.left);
  int top = std::min(box.top, labelBounds.top);
  int right = std::max(box.right, labelBounds.right);
  int bottom = std::max(box.bottom, labelBounds.bottom);
  if (keyBounds.left <= keyBounds.right) {
    left = std::min(left, keyBounds.left);
    top = std::min(top, keyBounds.top);
    right = std::max(right, keyBounds.right);
    bottom = std::max(bottom, keyBounds.bottom);
  }
  return DrawnBox(std::max(left, 0), std::max(top, 0), std::min(right, Screen::kWidth - 1),
                  std::min(bottom, Screen::kHeight - 1));
}

void showKeyReadout(Editor& editor) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  ScreenMemo& memo = editor.screenMemo;
  const bool clears = state.LastKey != state.PrevKey && !state.LastKey.empty();
  ScreenMemo::KeyReadoutInputs inputs{state.LastKey, clears};
  const bool sameReadout = memo.keyReadout == inputs;
  // Drawn again over its own picture, the readout changes nothing.
  if (!(sameReadout && memo.keyReadoutBox && memo.keyReadoutBox->stillShown(screen))) {
    if (clears) {
      const layout::Box box = layout::kKeyReadout;
      screen.fillBox(box.left, box.top, box.right, box.bottom, 0);
    }
    const layout::Point label = layout::kKeyLabelOrigin;
    const layout::Point key = layout::kKeyOrigin;
    drawText(screen, kKeyLabel, label.x, label.y, kReadoutColour, kReadoutAdvance);
    drawText(screen, state.LastKey, key.x, key.y, kReadoutColour, kReadoutAdvance);
    // Kept only once the same readout comes twice, as the status line is.
    if (sameReadout) {
      memo.keyReadoutBox = keyReadoutBox(state.LastKey);
      memo.keyReadoutBox->keep(screen);
    } else {
      memo.keyReadout = std::move(inputs);
      memo.keyReadoutBox.reset();
    }
  }
  state.PrevKey = state.LastKey;
}

// What the trace painted since the last key is a step of its own, ended before the next command
// runs. Undo and redo leave it out: the next pass paints the cell again, and would make a new
// step of it that takes the redo away and leaves undo nothing to go back to.
void endTraceStep(Editor& editor, const Input& input) {
  if (input.pointer) {
    if (!strokeUnderWay(editor)) editor.recordHistoryStep();
  } else if (walksHistory(editor.state.LastKey)) {
    editor.returnTo(editor.history.current());
  } else {
    editor.recordHistoryStep();
  }
}

}  // namespace

void startEditor(Editor& editor) {
  EditorState& state = editor.state;
  state.PasteMode = stateValue(PasteRule::All);
  state.PasteBackCol = 0;
  state.CutMode = stateValue(CopyOrCut::Copy);
  state.GifFailed = 0;
  state.CommandLine = tileFileNameOf(editor.platform.commandLineText());
  showSplash(editor);
  state.Tile.fill(0);
  state.ScratchTile.fill(0);
  state.BufferTile.fill(0);
  state.AutoUndoTile.fill(0);
  state.Clipboard = ClipboardGrid(0, 0);
  state.FileName = "UNTITLED";
  editor.screen().clearScreen();
  editor.screen().setGraphicsMode();
  const std::string typedName = tileFileNameOf(editor.platform.commandLineAsTyped());
  const bool quiltNamed = isQuiltFileName(state.CommandLine);
  // A missing file with records of its own is read (and fails as a missing file does) only once
  // they are all declined.
  std::vector<FoundRecord> missingTileRecords;
  if (!state.CommandLine.empty() && !quiltNamed) {
    missingTileRecords = recordsOfMissingTile(editor, commandLineTilePath(editor, typedName));
    if (missingTileRecords.empty()) loadFromCommandLine(editor, typedName);
  }
  resetCursorAndColours(state);
  editor.markTileSaved();
  redrawEditor(editor);
  // After the redraw, which sets negative cells to 0: undo goes back to the tile first shown.
  editor.startHistory();
  if (!offerRecovery(editor, missingTileRecords) && !missingTileRecords.empty())
    loadFromCommandLine(editor, typedName);
  editor.recordHistoryStep();  // the tile Y brings back is a step of its own
  if (quiltNamed) openQuiltFromCommandLine(editor, typedName);
}

void runMainLoopPass(Editor& editor, WindowSession& session) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  printStatusLine(editor, CurColEnding::TwoBlanks);
  const bool tracePainted = state.TraceOn == 1;
  if (tracePainted) {
    editor.currentCell() = state.CurCol;
    redrawEditor(editor);
  }
  drawCursor(editor, kCursorColour, toInt(state.CurCol));
  screen.setTextColour(15);
  editor.platform.setCrosshairAreas(editorCrosshairAreas());
  // The retrace shows the pass's whole picture, the cursor box included, so a key's change
  // reaches the display in one frame.
  editor.platform.waitRetrace();
  editor.pollingForCommand = true;
  const Input input = session.pollInput();
  editor.pollingForCommand = false;
  state.LastKey = keys::upperCased(input.key);
  if (!input.empty()) {
    const int lineColour = toInt(state.BackgroundCol);
    drawCursor(editor, lineColour, lineColour);
  }
  if (tracePainted && !input.empty()) endTraceStep(editor, input);
  if (input.pointer) {
    handleEditorPointer(editor, *input.pointer);
  } else {
    session.dispatch();
  }
  // Each key that changed the tile is a step; a drag is one when its button is let go.
  const bool stepEnds = !state.LastKey.empty() || (input.pointer && !strokeUnderWay(editor));
  if (stepEnds) editor.recordHistoryStep();
  showKeyReadout(editor);
  // Only a key, the pointer or the trace can change the tile or its name.
  const bool tileMayHaveChanged = !input.empty() || state.TraceOn == 1;
  if (tileMayHaveChanged) session.showTileStatus();
  keepRecoveryRecord(editor);
}

void runEditor(Editor& editor) {
  WindowSession session(editor);
  startEditor(editor);
  session.showTileStatus();
  for (;;) runMainLoopPass(editor, session);
}

}  // namespace qw
