#pragma once

// Where everything stands on the editor screen, in pixels of the 320 x 200 screen with
// inclusive corners. The redraw draws it, and the commands that draw on the editor screen or
// read colours back from it take their positions from here.
namespace qw::layout {

struct Point {
  int x;
  int y;
};

struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

// A text cell of the 40 x 25 grid, counted from 1.
struct TextCell {
  int row;
  int column;
};

// The status line in text cells: the cursor position, the drawing colour (the colour picker
// shows the colour it points at there), the trace mark and the tile's name.
inline constexpr TextCell kPositionText{1, 1};
inline constexpr TextCell kColourText{1, 15};
inline constexpr TextCell kTraceText{2, 1};
inline constexpr TextCell kFileNameText{5, 1};

// Cells of the magnified grid and of the palette strip are 4 x 4 pixels between lines that lie
// one pitch apart; the cursor box, the picker box and the selection frame stand on those lines.
inline constexpr int kCellPitch = 5;
// A cell's inside starts one pixel right of and below its lines' top-left corner; a colour is
// read back from there.
inline constexpr int kCellInset = 1;
inline constexpr int kCellInside = kCellPitch - 1;

// The magnified grid: cell (i, j) has the lines at kGrid.left + 5i and kGrid.top + 5j before it.
inline constexpr Box kGrid{85, 10, 160, 85};
// The cursor box's top-left corner moves between the grid's first and last cell.
inline constexpr Box kCursorCorners{kGrid.left, kGrid.top, kGrid.right - kCellPitch,
                                    kGrid.bottom - kCellPitch};

// A cell of the magnified grid, counted from 0: cell (i, j) takes in its lines above and to the
// left and its inside. Outside 0..14 it lies beyond the grid, as a line's end may.
struct GridCell {
  int column;
  int row;
  bool operator==(const GridCell&) const = default;
};
inline constexpr int kGridCells = (kGrid.right - kGrid.left) / kCellPitch;

constexpr int floorDivide(int value, int by) {
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}
constexpr GridCell gridCellAt(Point pixel) {
  return {floorDivide(pixel.x - kGrid.left, kCellPitch),
          floorDivide(pixel.y - kGrid.top, kCellPitch)};
}
constexpr bool insideGrid(GridCell cell) {
  return cell.column >= 0 && cell.column < kGridCells && cell.row >= 0 && cell.row < kGridCells;
}
// The tile's name is shown in the text columns left of the grid (a cell is 8 pixels wide), so a
// long name never draws over it.
inline constexpr int kFileNameColumns = kGrid.left / 8 - (kFileNameText.column - 1);

// The actual-size preview: tile pixel (i, j) at kPreviewPixels + (i, j) inside its frame, and the
// cursor's markers on the frame, level with the current row and column.
inline constexpr Box kPreviewFrame{198, 58, 218, 78};
inline constexpr Point kPreviewPixels{201, 61};

// The "UNDO TO:" thumbnail of the undo buffer and its label.
inline constexpr Box kUndoFrame{248, 58, 266, 76};
inline constexpr Point kUndoPixels{250, 60};
inline constexpr TextCell kUndoLabel{7, 30};

// The clipboard's thumbnail: the area is cleared, the frame reaches two pixels past the last
// clipboard pixel.
inline constexpr Box kClipboardArea{28, 48, 47, 67};
inline constexpr Point kClipboardPixels{30, 50};
inline constexpr int kClipboardFrameMargin = 2;

// The palette strip: four full rows of 63 cells, then a short row of 4 under the first columns.
// The cell whose top-left line corner is (x, y) shows colour 63 * (y - 160) / 5 + x / 5.
inline constexpr Box kStrip{0, 160, 315, 180};
inline constexpr Box kShortRow{0, 180, 20, 185};
inline constexpr int kStripColumns = 63;
inline constexpr int kStripLastCellLeft = kStrip.right - kCellPitch;
inline constexpr int kStripLastFullRowTop = kStrip.bottom - kCellPitch;
inline constexpr int kShortRowLastCellLeft = kShortRow.right - kCellPitch;

// The key readout: a label and the last key in the vector font, over a box cleared for a new key.
inline constexpr Box kKeyReadout{0, 100, 50, 120};
inline constexpr Point kKeyLabelOrigin{6, 92};
inline constexpr Point kKeyOrigin{15, 100};

}  // namespace qw::layout
