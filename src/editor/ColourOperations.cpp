#include "editor/ColourOperations.h"

#include <algorithm>
#include <cmath>

#include "editor/EditorLayout.h"
#include "editor/UndoBuffers.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr int kLast = TileGrid::kSize - 1;
constexpr float kTopColour = 255;

// y outside, x inside: the order the random draws are taken in.
template <typename Visit>
void inRowOrder(TileGrid& tile, Visit visit) {
  for (int y = 0; y <= kLast; ++y) {
    for (int x = 0; x <= kLast; ++x) visit(tile(x, y));
  }
}

// x outside, y inside: the order the checkerboard counter runs in.
template <typename Visit>
void inColumnOrder(TileGrid& tile, Visit visit) {
  for (int x = 0; x <= kLast; ++x) {
    for (int y = 0; y <= kLast; ++y) visit(tile(x, y));
  }
}

// The colour the last redraw gave the current cell's square on the magnified grid; the cursor
// box stands on the cell's lines.
float colourUnderCursor(Editor& editor) {
  const auto& state = editor.state;
  return static_cast<float>(editor.screen().readPixel(
      toInt(state.CurScreenX) + layout::kCellInset, toInt(state.CurScreenY) + layout::kCellInset));
}

void capAtTop(float& cell) {
  cell = std::min(cell, kTopColour);
}
void holdAtZero(float& cell) {
  cell = std::max(cell, 0.0f);
}
void clampToPalette(float& cell) {
  cell = std::clamp(cell, 0.0f, kTopColour);
}

// Floored before the narrowing: a draw just below 1 would round up to 2 as a float.
float coin(Editor& editor) {
  return static_cast<float>(std::floor(editor.platform.randomUnit() * 2));
}

// d is a first coin plus one: 1 adds a second coin, 2 takes one away. So a cell moves up with
// chance 1/4, down with 1/4.
void stepAtRandom(Editor& editor, float& cell, float d) {
  cell = d == 1 ? coin(editor) + cell : cell - coin(editor);
  clampToPalette(cell);
}

}  // namespace

void replaceColour(Editor& editor) {
  const float replaced = colourUnderCursor(editor);
  const float colour = editor.state.CurCol;
  inColumnOrder(editor.state.Tile, [&](float& cell) {
    if (cell == replaced) cell = colour;
  });
}

// The screen is read before the snapshot's redraw can change what it shows.
void staggerFill(Editor& editor) {
  const float replaced = colourUnderCursor(editor);
  snapshotTile(editor);
  const float colour = editor.state.CurCol;
  const int wantedParity = toInt(editor.state.CurX) % 2 == 0 ? 1 : 0;
  int counter = 0;
  inColumnOrder(editor.state.Tile, [&](float& cell) {
    if (cell == replaced && counter % 2 == wantedParity) cell = colour;
    ++counter;
  });
}

void paletteUpAll(Editor& editor) {
  inRowOrder(editor.state.Tile, [](float& cell) {
    cell += 1;
    capAtTop(cell);
  });
}

void paletteDownAll(Editor& editor) {
  inRowOrder(editor.state.Tile, [](float& cell) {
    cell -= 1;
    holdAtZero(cell);
  });
}

void paletteUpCell(Editor& editor) {
  float& cell = editor.currentCell();
  cell += 1;
  capAtTop(cell);
}

void paletteDownCell(Editor& editor) {
  float& cell = editor.currentCell();
  cell -= 1;
  holdAtZero(cell);
}

// The highlight value is read once, so a cell raised into it later in the pass is not raised
// again.
void paletteUpHighlight(Editor& editor) {
  const float highlight = editor.currentCell();
  inRowOrder(editor.state.Tile, [highlight](float& cell) {
    if (cell == highlight) cell += 1;
    capAtTop(cell);
  });
}

void paletteDownHighlight(Editor& editor) {
  const float highlight = editor.currentCell();
  inRowOrder(editor.state.Tile, [highlight](float& cell) {
    if (cell == highlight) cell -= 1;
    holdAtZero(cell);
  });
}

void noiseAll(Editor& editor) {
  editor.platform.seedRandom();
  inRowOrder(editor.state.Tile,
             [&editor](float& cell) { stepAtRandom(editor, cell, coin(editor) + 1); });
}

// The direction coin is drawn for every cell, matching or not, so the draws stay in step
// with the grid.
void noiseHighlight(Editor& editor) {
  editor.platform.seedRandom();
  const float highlight = editor.currentCell();
  inRowOrder(editor.state.Tile, [&editor, highlight](float& cell) {
    const float d = coin(editor) + 1;
    if (cell == highlight) stepAtRandom(editor, cell, d);
  });
}

}  // namespace qw
