/*
 * Paints the editor screen from the state: status texts first, then the magnified grid with the
 * palette strip, the picker marker and the two thumbnails. The status line and the strip are
 * remembered in the editor's ScreenMemo. Each is skipped when its inputs are unchanged and the
 * pixels it left are still on the screen, so the memo must be updated after the drawing it
 * describes. printStatusLine also works by itself and shares that memo with the full redraw.
 */
#include "editor/EditorScreen.h"

#include <string_view>

#include "editor/EditorLayout.h"
#include "editor/GridDrawing.h"
#include "platform/Numbers.h"

namespace qw {

void clampNegativeCells(TileGrid& tile) {
  for (int j = 0; j < TileGrid::kSize; ++j) {
    for (int i = 0; i < TileGrid::kSize; ++i) {
      if (tile(i, j) < 0) tile(i, j) = 0;
    }
  }
}

namespace {

using layout::kCellPitch;

constexpr int kPickerColour = 4;

void drawPickerMarker(Screen& screen, const EditorState& state) {
  const int x = toInt(state.PickerX);
  const int y = toInt(state.PickerY);
  screen.drawBox(x, y, x + kCellPitch, y + kCellPitch, kPickerColour);
}

void drawUndoThumbnail(Screen& screen, const TileGrid& buffer, int lineColour) {
  if (buffer.sum() == 0) return;
  screen.locateText(layout::kUndoLabel.row, layout::kUndoLabel.column);
  screen.printText("UNDO TO:", true);
  const layout::Box frame = layout::kUndoFrame;
  screen.drawBox(frame.left, frame.top, frame.right, frame.bottom, lineColour);
  const layout::Point at = layout::kUndoPixels;
  for (int j = 0; j < TileGrid::kSize; ++j) {
    for (int i = 0; i < TileGrid::kSize; ++i)
      screen.plotPixel(at.x + i, at.y + j, toInt(buffer(i, j)));
  }
}

void drawClipboardThumbnail(Screen& screen, const EditorState& state, int lineColour) {
  const layout::Box area = layout::kClipboardArea;
  // Cleared before the sum is checked, so an emptied or smaller clipboard leaves nothing of the
  // previous picture behind.
  screen.fillBox(area.left, area.top, area.right, area.bottom, 0);
  // Last indices, not counts, so the loops include them: 3 columns give 2, and the frame's right
  // side lands at 30 + 2 + 2 = 34.
  const int lastColumn = toInt(state.ClipW);
  const int lastRow = toInt(state.ClipH);
  double sum = 0;
  for (int j = 0; j <= lastRow; ++j) {
    for (int i = 0; i <= lastColumn; ++i) sum += state.Clipboard(i, j);
  }
  if (sum == 0) return;
  const layout::Point at = layout::kClipboardPixels;
  constexpr int kMargin = layout::kClipboardFrameMargin;
  screen.drawBox(at.x - kMargin, at.y - kMargin, at.x + lastColumn + kMargin,
                 at.y + lastRow + kMargin, lineColour);
  for (int j = 0; j <= lastRow; ++j) {
    for (int i = 0; i <= lastColumn; ++i)
      screen.plotPixel(at.x + i, at.y + j, toInt(state.Clipboard(i, j)));
  }
}

void printStatusTexts(Screen& screen, const EditorState& state, CurColEnding ending) {
  screen.locateText(layout::kPositionText.row, layout::kPositionText.column);
  screen.setTextColour(15);
  screen.printText("X:", false);
  screen.printNumber(state.CurX, false);
  screen.printText("Y:", false);
  screen.printNumber(state.CurY, false);
  screen.printText("   ", true);

  screen.locateText(layout::kColourText.row, layout::kColourText.column);
  screen.setTextColour(toInt(state.CurCol));
  screen.printText("         CURCOL:", false);
  if (ending == CurColEnding::TwoBlanks) {
    screen.printNumber(state.CurCol, false);
    screen.printText("  ", true);
  } else {
    screen.printNumber(state.CurCol, true);
  }

  screen.setTextColour(15);
  screen.locateText(layout::kTraceText.row, layout::kTraceText.column);
  // The five blanks erase an earlier TRACE; with a value other than 0 or 1 the cells stay as they
  // are.
  if (state.TraceOn == 1) {
    screen.printText("TRACE", false);
  } else if (state.TraceOn == 0) {
    screen.printText("     ", false);
  }

  screen.setTextColour(15);
  screen.locateText(layout::kFileNameText.row, layout::kFileNameText.column);
  // At most 85 / 8 = 10 characters, 80 pixels, fit before the grid's left line at 85; substr
  // leaves shorter names whole.
  screen.printText(std::string_view(state.FileName).substr(0, layout::kFileNameColumns), true);
}

}  // namespace

// The first call with given texts prints them, a second prints again and keeps the pixels, and
// from the third on the printing is skipped while those pixels remain.
void printStatusLine(Editor& editor, CurColEnding ending) {
  Screen& screen = editor.screen();
  const EditorState& state = editor.state;
  ScreenMemo& memo = editor.screenMemo;
  StatusLineInputs inputs{state.CurX,    state.CurY,     state.CurCol,
                          state.TraceOn, state.FileName, ending == CurColEnding::TwoBlanks};
  const bool sameTexts = memo.statusLine == inputs;
  if (sameTexts && memo.positionAndColourRow.stillShown(screen) &&
      memo.traceCells.stillShown(screen) && memo.fileNameCells.stillShown(screen)) {
    // Printed again, the same texts would leave the same pixels: only the text colour (which
    // must fail as it would) and the cursor are set.
    screen.setTextColour(toInt(state.CurCol));
    screen.setTextColour(15);
    screen.locateText(memo.textRowAfter, memo.textColumnAfter);
    return;
  }
  printStatusTexts(screen, state, ending);
  // The pixels are kept only once the same texts come twice: while they change with every key,
  // keeping them would cost more than it saves.
  if (sameTexts) {
    memo.positionAndColourRow.keep(screen);
    memo.traceCells.keep(screen);
    memo.fileNameCells.keep(screen);
  } else {
    memo.statusLine = std::move(inputs);
    // Forgetting one region is enough, since the shortcut above needs all three still shown.
    memo.positionAndColourRow.forget();
  }
  // Recorded so that a skipped call can leave the text cursor where printing would have.
  memo.textRowAfter = screen.textRow();
  memo.textColumnAfter = screen.textColumn();
}

void redrawEditor(Editor& editor) {
  Screen& screen = editor.screen();
  EditorState& state = editor.state;
  const int lineColour = toInt(state.BackgroundCol);

  printStatusLine(editor, CurColEnding::LineEnd);
  // The strip and the marker drawn over their own picture change nothing: a strip still shown
  // as they left it is left alone.
  ScreenMemo& memo = editor.screenMemo;
  const ScreenMemo::StripInputs strip{lineColour, state.PickerX, state.PickerY};
  // Both tests are needed: equal inputs do not show whether something else has since drawn over
  // the strip.
  const bool stripShown = memo.strip == strip && memo.stripRows.stillShown(screen);
  drawGridAndPalette(screen, state.Tile, lineColour, !stripShown);
  drawPickerMarker(screen, state);
  if (!stripShown) {
    // Dropped first, so when the lines do not enclose the cells no old memo survives and the next
    // redraw draws the strip again.
    memo.strip.reset();
    if (stripLinesEncloseCells(screen, lineColour)) {
      memo.strip = strip;
      // Kept after drawPickerMarker, so the remembered rows include the marker.
      memo.stripRows.keep(screen);
    }
  }
  clampNegativeCells(state.Tile);
  drawUndoThumbnail(screen, state.BufferTile, lineColour);
  drawClipboardThumbnail(screen, state, lineColour);
}

}  // namespace qw
