#include "editor/GridDrawing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "editor/EditorLayout.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

using layout::kCellInset;
using layout::kCellInside;
using layout::kCellPitch;
using layout::kGrid;
using layout::kShortRow;
using layout::kStrip;

constexpr int kPaletteSize = 256;

// The pixels from left to right (inclusive) of a screen row, to change in place.
std::span<std::uint8_t> rowPart(Screen& screen, int y, int left, int right) {
  return screen.pixelRowToChange(y).subspan(static_cast<std::size_t>(left),
                                            static_cast<std::size_t>(right - left + 1));
}

// A vertical line every pitch from the first pixel on crosses the row there.
void putLineCrossings(std::span<std::uint8_t> row, std::uint8_t ink) {
  for (std::size_t x = 0; x < row.size(); x += kCellPitch) row[x] = ink;
}

bool isLineRow(int y, int top) {
  return (y - top) % kCellPitch == 0;
}

void drawPreviewFrame(Screen& screen, int lineColour) {
  const layout::Box frame = layout::kPreviewFrame;
  screen.drawBox(frame.left, frame.top, frame.right, frame.bottom, lineColour);
}

// The grid's outline and lines; the cells' insides keep what they hold.
void drawGridLines(Screen& screen, std::uint8_t ink) {
  for (int y = kGrid.top; y <= kGrid.bottom; ++y) {
    const auto row = rowPart(screen, y, kGrid.left, kGrid.right);
    if (isLineRow(y, kGrid.top)) {
      std::fill(row.begin(), row.end(), ink);
    } else {
      putLineCrossings(row, ink);
    }
  }
}

// The palette cell of a colour: the top-left corner of its lines.
layout::Point paletteCell(int colour) {
  return {kStrip.left + kCellPitch * (colour % layout::kStripColumns),
          kStrip.top + kCellPitch * (colour / layout::kStripColumns)};
}

// Whether any of a cell's four inside pixels in one row is the value.
bool anyIs(const std::uint8_t* pixels, std::uint8_t value) {
  static_assert(kCellInside == sizeof(std::uint32_t));
  std::uint32_t word;
  std::memcpy(&word, pixels, sizeof word);
  const std::uint32_t differences = word ^ (0x01010101u * value);
  return ((differences - 0x01010101u) & ~differences & 0x80808080u) != 0;
}

// The palette cells whose fill is left to a flood fill; every other cell is filled whole.
using FloodedCells = std::array<bool, kPaletteSize>;

// One row of palette cells with the lines through it: its four pixel rows. Where the lines stop
// the fills, a cell whose inside holds no pixel of the border colour is what its flood fill
// would make of it: filled whole.
void drawStripRow(Screen& screen, int first, std::uint8_t ink, std::uint8_t border,
                  FloodedCells& flooded) {
  const int count = std::min(layout::kStripColumns, kPaletteSize - first);
  const int top = paletteCell(first).y + kCellInset;
  std::array<std::span<std::uint8_t>, kCellInside> rows;
  for (int r = 0; r < kCellInside; ++r) {
    rows[r] = rowPart(screen, top + r, kStrip.left, kStrip.left + kCellPitch * count);
    putLineCrossings(rows[r], ink);
  }
  for (int c = 0; c < count; ++c) {
    const auto x = static_cast<std::size_t>(kCellPitch * c + kCellInset);
    const auto colour = static_cast<std::uint8_t>(first + c);
    flooded[colour] = ink != border || std::any_of(rows.begin(), rows.end(), [&](auto row) {
                        return anyIs(&row[x], border);
                      });
    if (!flooded[colour]) {
      for (const auto row : rows) std::fill_n(row.begin() + x, kCellInside, colour);
    }
  }
}

// The strip's outline and lines, then its cells. Lines drawn in another colour than the
// fills' border (line colour -1 draws in the text colour) enclose nothing: then every cell is
// left to its flood fill, in colour order, as fills that run beyond their cells need.
void drawPaletteStrip(Screen& screen, int lineColour) {
  const std::uint8_t ink = screen.lineInk(lineColour);
  const auto border = static_cast<std::uint8_t>(lineColour & 0xFF);
  FloodedCells flooded{};
  for (int first = 0; first < kPaletteSize; first += layout::kStripColumns) {
    const auto lineRow = rowPart(screen, paletteCell(first).y, kStrip.left, kStrip.right);
    std::fill(lineRow.begin(), lineRow.end(), ink);
    drawStripRow(screen, first, ink, border, flooded);
  }
  const auto bottom = rowPart(screen, kShortRow.bottom, kShortRow.left, kShortRow.right);
  std::fill(bottom.begin(), bottom.end(), ink);
  for (int colour = 0; colour < kPaletteSize; ++colour) {
    const layout::Point cell = paletteCell(colour);
    if (flooded[colour])
      screen.floodFill(cell.x + kCellInset, cell.y + kCellInset, colour, lineColour);
  }
}

// Each magnified cell is a 4 x 4 box inside the grid lines, in its colour as a box fill takes it
// (-1 is the text colour); each preview pixel one pixel in its colour's low 8 bits.
void drawTileCells(Screen& screen, const TileGrid& tile) {
  for (int j = 0; j < TileGrid::kSize; ++j) {
    std::array<std::uint8_t, TileGrid::kSize> boxInks;
    const auto preview = rowPart(screen, layout::kPreviewPixels.y + j, layout::kPreviewPixels.x,
                                 layout::kPreviewPixels.x + TileGrid::kSize - 1);
    for (int i = 0; i < TileGrid::kSize; ++i) {
      const int colour = toInt(tile(i, j));
      boxInks[i] = screen.lineInk(colour);
      preview[i] = static_cast<std::uint8_t>(colour & 0xFF);
    }
    const int top = kGrid.top + kCellPitch * j + kCellInset;
    for (int y = top; y < top + kCellInside; ++y) {
      const auto row = rowPart(screen, y, kGrid.left, kGrid.right);
      for (int i = 0; i < TileGrid::kSize; ++i)
        std::fill_n(row.begin() + kCellPitch * i + kCellInset, kCellInside, boxInks[i]);
    }
  }
}

}  // namespace

void drawGridAndPalette(Screen& screen, const TileGrid& tile, int lineColour, bool withStrip) {
  drawPreviewFrame(screen, lineColour);
  drawGridLines(screen, screen.lineInk(lineColour));
  if (withStrip) drawPaletteStrip(screen, lineColour);
  drawTileCells(screen, tile);
}

bool stripLinesEncloseCells(const Screen& screen, int lineColour) {
  return screen.lineInk(lineColour) == (lineColour & 0xFF);
}

}  // namespace qw
