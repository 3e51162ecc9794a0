/*
 * Copies, cuts and pastes rectangles of the tile. copyCut lets selectRegion grow a frame from the
 * cursor cell, allocates a clipboard of exactly that size and then has copyRegion fill it. ClipW
 * and ClipH carry the size between the steps: they are counts while selecting and last indices
 * once copyRegion has run, which is the form pasteClipboard reads.
 */
#include "editor/Clipboard.h"

#include "editor/EditorLayout.h"
#include "editor/Keys.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

using layout::kCellPitch;
constexpr int kGridRight = layout::kGrid.right;
constexpr int kGridBottom = layout::kGrid.bottom;
constexpr std::uint16_t kDotted = 21845;  // every other pixel
constexpr int kFrameColour = 4;

// One side of the selection: its size in pixels and in cells, growing from the cursor cell.
struct Extent {
  int pixels = kCellPitch;
  // Refers to ClipW or ClipH itself, so a key press that resizes the frame updates the state too.
  float& cells;

  void shrink() {
    pixels -= kCellPitch;
    cells -= 1;
    if (pixels < kCellPitch) {
      pixels = kCellPitch;
      cells = 1;
    }
  }
  void grow(int start, int border) {
    pixels += kCellPitch;
    cells += 1;
    // With the cursor at the grid's left edge, 85, fifteen cells end at 85 + 75 = 160 and are
    // kept; a sixteenth would reach 165 and is taken back.
    if (start + pixels > border) {
      pixels -= kCellPitch;
      cells -= 1;
    }
  }
};

void drawSelectionFrame(Editor& editor, int left, int top, const Extent& width,
                        const Extent& height, int colour) {
  editor.screen().drawBox(left, top, left + width.pixels, top + height.pixels, colour, kDotted);
}

// NotBack makes background cells of the clipboard transparent; OnlyInBack tests the tile instead
// and fills just its background cells; any other mode overwrites everything.
bool pastesOver(const EditorState& state, float clipped, float underneath) {
  switch (static_cast<PasteRule>(toInt(state.PasteMode))) {
    case PasteRule::NotBack:
      return clipped != state.PasteBackCol;
    case PasteRule::OnlyInBack:
      return underneath == state.PasteBackCol;
    default:
      return true;
  }
}

}  // namespace

void copyCut(Editor& editor) {
  selectRegion(editor);
  auto& state = editor.state;
  // Sized from the counts, before copyRegion lowers them: a 3 x 2 selection gives last indices 2
  // and 1.
  state.Clipboard = ClipboardGrid(toInt(state.ClipW) - 1, toInt(state.ClipH) - 1);
  copyRegion(editor);
}

// The frame is drawn, shown for one frame and erased on every pass, so a size change never
// leaves an old frame behind.
void selectRegion(Editor& editor) {
  auto& state = editor.state;
  state.ClipW = 1;
  state.ClipH = 1;
  Extent width{kCellPitch, state.ClipW};
  Extent height{kCellPitch, state.ClipH};
  const int left = toInt(state.CurScreenX);
  const int top = toInt(state.CurScreenY);
  std::string key;
  do {
    key = editor.platform.pollKey();
    drawSelectionFrame(editor, left, top, width, height, kFrameColour);
    editor.platform.waitRetrace();
    drawSelectionFrame(editor, left, top, width, height, toInt(state.BackgroundCol));
    if (key == keys::kUp) height.shrink();
    if (key == keys::kDown) height.grow(top, kGridBottom);
    if (key == keys::kLeft) width.shrink();
    if (key == keys::kRight) width.grow(left, kGridRight);
  } while (key != std::string(1, keys::kEnter));
}

// Each cell is copied before a cut overwrites it.
void copyRegion(Editor& editor) {
  auto& state = editor.state;
  state.ClipW -= 1;
  state.ClipH -= 1;
  const int left = toInt(state.CurX) - 1;
  const int top = toInt(state.CurY) - 1;
  for (int j = 0; j <= toInt(state.ClipH); ++j) {
    for (int i = 0; i <= toInt(state.ClipW); ++i) {
      float& cell = state.Tile(left + i, top + j);
      state.Clipboard(i, j) = cell;
      if (state.CutMode == stateValue(CopyOrCut::Cut)) cell = state.PasteBackCol;
    }
  }
}

void pasteClipboard(Editor& editor) {
  auto& state = editor.state;
  for (int j = 0; j <= toInt(state.ClipH); ++j) {
    for (int i = 0; i <= toInt(state.ClipW); ++i) {
      const int tx = toInt(state.CurX) - 1 + i;
      const int ty = toInt(state.CurY) - 1 + j;
      // Cells past the right or bottom edge are skipped one by one; the rest of the clipboard is
      // still pasted.
      if (tx >= TileGrid::kSize || ty >= TileGrid::kSize) continue;
      float& cell = state.Tile(tx, ty);
      const float clipped = state.Clipboard(i, j);
      if (pastesOver(state, clipped, cell)) cell = clipped;
    }
  }
}

}  // namespace qw
