#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditorLayout.h"

namespace qw {

// A 15 x 15 grid of colour values addressed (column, row) from 0.
class TileGrid {
 public:
  static constexpr int kSize = 15;

  float& operator()(int x, int y) { return cells_[static_cast<std::size_t>(x * kSize + y)]; }
  float operator()(int x, int y) const { return cells_[static_cast<std::size_t>(x * kSize + y)]; }
  void fill(float value) { cells_.fill(value); }
  double sum() const;
  // Every cell is compared, without stopping at the first difference, so that the compiler
  // compares many at once: the main loop compares the tile with its saved copy on every pass.
  bool operator==(const TileGrid& other) const {
    int differences = 0;
    for (std::size_t i = 0; i < cells_.size(); ++i) differences += cells_[i] != other.cells_[i];
    return differences == 0;
  }

 private:
  std::array<float, kSize * kSize> cells_{};
};

// The clipboard: a grid of columns 0..lastColumn and rows 0..lastRow, re-created by each copy.
class ClipboardGrid {
 public:
  ClipboardGrid() : ClipboardGrid(0, 0) {}
  ClipboardGrid(int lastColumn, int lastRow);

  int lastColumn() const { return lastColumn_; }
  int lastRow() const { return lastRow_; }
  float& operator()(int i, int j) { return cells_[index(i, j)]; }
  float operator()(int i, int j) const { return cells_[index(i, j)]; }

 private:
  std::size_t index(int i, int j) const { return static_cast<std::size_t>(i * (lastRow_ + 1) + j); }
  int lastColumn_;
  int lastRow_;
  std::vector<float> cells_;
};

// What F6 does with the selected cells, held in CutMode.
enum class CopyOrCut { Copy = 0, Cut = 1 };
// Which cells F7 pastes, held in PasteMode: every cell, all but the clipboard's cells of the back
// colour, or only onto tile cells of the back colour.
enum class PasteRule { All = 0, NotBack = 1, OnlyInBack = 2 };
inline constexpr int kPasteRules = 3;

// The number the state holds for a mode.
constexpr float stateValue(CopyOrCut mode) {
  return static_cast<float>(mode);
}
constexpr float stateValue(PasteRule rule) {
  return static_cast<float>(rule);
}

// All of the editor's state. Numbers are whole values held in floats; where one is used as a
// colour, an index or a coordinate it is rounded (toInt).
struct EditorState {
  float CurX = 1;
  float CurY = 1;
  float CurScreenX = layout::kGrid.left;
  float CurScreenY = layout::kGrid.top;
  float CurCol = 15;
  float BackgroundCol = 21;
  float TraceOn = 0;
  std::string FileName = "UNTITLED";
  float PickerX = 0;
  float PickerY = layout::kStrip.top;
  std::int16_t GifFailed = 0;
  float ImportX = 0;
  float ImportY = 0;
  std::string CommandLine;
  float ClipW = 0;
  float ClipH = 0;
  float PasteMode = stateValue(PasteRule::All);
  float PasteBackCol = 0;
  float CutMode = stateValue(CopyOrCut::Copy);
  std::string LastKey;
  std::string PrevKey;

  TileGrid Tile;
  TileGrid ScratchTile;
  TileGrid BufferTile;
  TileGrid AutoUndoTile;
  ClipboardGrid Clipboard;
};

// The cursor at the top-left cell, the drawing and background colours and the colour picker
// back at their start values: a new run and a new tile both begin so.
void resetCursorAndColours(EditorState& state);

}  // namespace qw
