/*
 * Keeps a display in memory as two buffers, one byte a pixel and one byte a text cell, beside a
 * palette and a text cursor. Printing goes character by character through the cursor into
 * whichever buffer the mode selects, while lines, boxes, pictures, fills and blocks go to the
 * pixels. Drawing is clipped at the screen's edges; a bad cursor place, text colour, palette
 * entry, row range or block throws before anything changes. The private helpers that write glyphs,
 * rows and columns leave the version count alone, so the public method calling them has to call
 * touch().
 */
#include "platform/Screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Failure.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr int kPixelCount = Screen::kWidth * Screen::kHeight;
constexpr int kTextCellCount = Screen::kWideTextColumns * Screen::kTextRows;
constexpr std::uint8_t kBlank = ' ';

// For each row of a cell glyph, eight bytes: 0xFF where the row's bit puts ink, 0 for paper;
// a row is drawn as one eight-byte word.
constexpr auto kGlyphRowMasks = [] {
  // The masks are bytes in screen order, not numbers, so copying all eight at once works on either
  // byte order. Bits 0x81 give FF 00 00 00 00 00 00 FF: ink at both ends.
  std::array<std::array<std::uint8_t, Screen::kCellSize>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < Screen::kCellSize; ++x) masks[bits][x] = (bits & (0x80 >> x)) ? 0xFF : 0;
  }
  return masks;
}();

bool onScreen(int x, int y) {
  return x >= 0 && x < Screen::kWidth && y >= 0 && y < Screen::kHeight;
}

std::uint8_t lowByte(int colour) {
  return static_cast<std::uint8_t>(colour & 0xFF);
}

// Whether the pattern draws the pixel at this step; the first pixel takes bit 15.
bool patternDraws(std::uint16_t pattern, long long step) {
  // Only the low four bits of the step count, so the pattern repeats every 16 pixels: 0xF0F0 draws
  // steps 0 to 3, skips 4 to 7, draws 8 to 11.
  return ((pattern >> (15 - (step & 15))) & 1) != 0;
}

// The steps i of start + i * direction (0 <= i <= last) that land inside 0..size-1.
struct StepRange {
  // Both ends belong to the range; first > last means that no step lands inside.
  long long first;
  long long last;
};

// Solves the bounds for i instead of trying each step. With start -5, direction 1, last 400 and
// size 320 the range is 5..324, which covers positions 0..319. A direction of 0 never moves, so
// either every step is inside or none is.
StepRange stepsInside(long long start, int direction, long long last, int size) {
  long long first = 0;
  if (direction > 0) {
    first = std::max(first, -start);
    last = std::min(last, size - 1 - start);
  } else if (direction < 0) {
    first = std::max(first, start - (size - 1));
    last = std::min(last, start);
  } else if (start < 0 || start >= size) {
    return {1, 0};
  }
  return {first, last};
}

}  // namespace

Screen::Screen()
    : pixels_(kPixelCount, 0), textCells_(kTextCellCount, kBlank), palette_(defaultPalette()) {}

// Modes.

void Screen::setGraphicsMode() {
  mode_ = Mode::Graphics;
  clearScreen();
  resetPalette();
  textColour_ = 15;
}

// The palette is left as it was; only the graphics mode resets it.
void Screen::setTextMode() {
  mode_ = Mode::Text;
  clearScreen();
  textColour_ = 7;
}

// Text cells.

int Screen::textColumns() const {
  return mode_ == Mode::Graphics ? kGraphicsTextColumns : kWideTextColumns;
}

// Both buffers are cleared whatever the mode, so a later mode switch finds no old content. The
// text colour is kept.
void Screen::clearScreen() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  std::fill(textCells_.begin(), textCells_.end(), kBlank);
  strokeTexts_.clear();
  textRow_ = 1;
  textColumn_ = 1;
  touch();
}

void Screen::noteStrokeText(StrokeText text) {
  // A text drawn where another began replaces it.
  std::erase_if(strokeTexts_, [&text](const StrokeText& kept) {
    return kept.originX == text.originX && kept.topY == text.topY;
  });
  // Tested only after the removal above, so that a text drawn in colour 0 takes the earlier one at
  // its place off the list.
  if (text.colour == 0) return;
  // New texts go to the back, so the front one is the oldest and makes room when the list is full.
  if (strokeTexts_.size() == kStrokeTextsKept) strokeTexts_.erase(strokeTexts_.begin());
  strokeTexts_.push_back(std::move(text));
}

void Screen::locateText(int row, int column) {
  // The column limit follows the mode: column 41 is refused in graphics and accepted in text mode.
  if (row < 1 || row > kTextRows || column < 1 || column > textColumns())
    throw Failure(kIllegalFunctionCall);
  textRow_ = row;
  textColumn_ = column;
}

void Screen::setTextColour(int colour) {
  if (colour < 0 || colour > 255) throw Failure(kIllegalFunctionCall);
  textColour_ = colour;
}

// The cursor wraps as soon as the last column is filled, so it is always on a valid cell between
// characters. Forty characters from column 1 of row 3 in graphics leave it at row 4, column 1, and
// with `newline` at row 5. Control codes get no special treatment: a line feed inside the text is
// drawn as a glyph.
void Screen::printText(std::string_view text, bool newline) {
  for (const char character : text) {
    putGlyph(textRow_, textColumn_, static_cast<std::uint8_t>(character));
    if (++textColumn_ > textColumns()) newLine();
  }
  if (newline) newLine();
  touch();
}

void Screen::printNumber(double value, bool newline) {
  printText(formatNumber(value) + " ", newline);
}

// Row and column count from 1 and are not checked here; the cursor's limits keep them in range. A
// text cell stores the code alone, without the text colour.
void Screen::putGlyph(int row, int column, std::uint8_t code) {
  if (mode_ == Mode::Text) {
    textCells_[(row - 1) * kWideTextColumns + (column - 1)] = code;
    return;
  }
  const auto& glyph = cellGlyph(code);
  const auto ink = static_cast<std::uint8_t>(textColour_);
  // Eight is factored out of both the row and the column offset: row 2, column 3 gives (320 + 2) *
  // 8 = 2576, which is pixel (16, 8).
  std::uint8_t* cell = &pixels_[((row - 1) * kWidth + (column - 1)) * kCellSize];
  for (int y = 0; y < kCellSize; ++y, cell += kWidth) {
    std::uint64_t inkRow;
    std::memcpy(&inkRow, kGlyphRowMasks[glyph[y]].data(), sizeof inkRow);
    // The product repeats the ink in all eight bytes, and the mask keeps it where the glyph has
    // ink. The other bytes become 0, so a glyph overwrites its whole cell, background included.
    inkRow &= 0x0101010101010101u * ink;
    std::memcpy(cell, &inkRow, sizeof inkRow);
  }
}

void Screen::newLine() {
  textColumn_ = 1;
  if (++textRow_ > kTextRows) {
    scrollUp();
    textRow_ = kTextRows;
  }
}

// The whole screen moves up one text row and a blank row comes in at the bottom.
void Screen::scrollUp() {
  if (mode_ == Mode::Text) {
    // The ranges overlap, which std::copy allows here because the destination starts before the
    // source.
    std::copy(textCells_.begin() + kWideTextColumns, textCells_.end(), textCells_.begin());
    std::fill(textCells_.end() - kWideTextColumns, textCells_.end(), kBlank);
    return;
  }
  constexpr int kRowBytes = kWidth * kCellSize;
  std::copy(pixels_.begin() + kRowBytes, pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - kRowBytes, pixels_.end(), 0);
}

// Pixels.

std::uint8_t Screen::lineInk(int colour) const {
  // -1 has to be caught before masking, which would turn it into 255, as it does in plotPixel.
  return colour == -1 ? lowByte(textColour_) : lowByte(colour);
}

void Screen::plotPixel(int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  pixels_[y * kWidth + x] = lowByte(colour);
  touch();
}

void Screen::plotPicture(int x, int y, const PixelPicture& picture, int colour) {
  const std::uint8_t ink = lowByte(colour);
  touch();
  // With two opposite corners on the screen the whole box is, so the pixels need no test of their
  // own. This relies on the picture's box really holding all its pixels.
  const bool inside = onScreen(x + picture.topLeft.dx, y + picture.topLeft.dy) &&
                      onScreen(x + picture.bottomRight.dx, y + picture.bottomRight.dy);
  if (!inside) {
    for (const PixelOffset pixel : picture.pixels) plotClipped(x + pixel.dx, y + pixel.dy, ink);
    return;
  }
  std::uint8_t* origin = &pixels_[y * kWidth + x];
  for (const PixelOffset pixel : picture.pixels) origin[pixel.dy * kWidth + pixel.dx] = ink;
}

int Screen::readPixel(int x, int y) const {
  return onScreen(x, y) ? pixels_[y * kWidth + x] : 0;
}

std::span<std::uint8_t> Screen::pixelRowToChange(int y) {
  return pixelRowsToChange(y, 1);
}

std::span<std::uint8_t> Screen::pixelRowsToChange(int top, int count) {
  // Written as a subtraction because top + count could overflow. Top 198 allows a count of 2, not
  // 3.
  if (top < 0 || count < 1 || count > kHeight - top) throw Failure(kIllegalFunctionCall);
  // Writes through the span cannot be noticed, so the change is counted when the span is handed
  // out. Writing through it later does not raise the version again.
  touch();
  return std::span(pixels_).subspan(static_cast<std::size_t>(top * kWidth),
                                    static_cast<std::size_t>(count * kWidth));
}

// The ends come in either order and are both drawn: 330 and 310 clip to 310..319, ten pixels. A
// row wholly off one side leaves left > right.
void Screen::drawRow(int x1, int x2, int y, std::uint8_t colour) {
  if (y < 0 || y >= kHeight) return;
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kWidth - 1);
  if (left > right) return;
  std::memset(&pixels_[y * kWidth + left], colour, static_cast<std::size_t>(right - left + 1));
}

void Screen::drawColumn(int x, int y1, int y2, std::uint8_t colour) {
  if (x < 0 || x >= kWidth) return;
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  for (int y = top; y <= bottom; ++y) pixels_[y * kWidth + x] = colour;
}

// A Bresenham line walked from (x1, y1): step i along the longer axis moves the shorter one by
// i * minor / major rounded to nearest. Only the steps on the screen are visited, so a line
// reaching far off the screen costs no more than one that stays on it.
void Screen::drawLine(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  const std::uint8_t ink = lineInk(colour);
  touch();
  if (pattern == kSolid && y1 == y2) return drawRow(x1, x2, y1, ink);
  if (pattern == kSolid && x1 == x2) return drawColumn(x1, y1, y2, ink);

  // Widened first, as the difference of two ints may not fit in an int.
  const long long dx = static_cast<long long>(x2) - x1;
  const long long dy = static_cast<long long>(y2) - y1;
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const long long major = alongX ? std::llabs(dx) : std::llabs(dy);
  const long long minor = alongX ? std::llabs(dy) : std::llabs(dx);
  const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
  const int stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);

  // Only the longer axis is limited here; the shorter one may still leave the screen and is tested
  // for each pixel. The index i keeps counting from the line's true start, so clipping does not
  // shift the pattern.
  const StepRange steps =
      alongX ? stepsInside(x1, stepX, major, kWidth) : stepsInside(y1, stepY, major, kHeight);
  for (long long i = steps.first; i <= steps.last; ++i) {
    if (!patternDraws(pattern, i)) continue;
    // Adding major before dividing by 2 * major rounds to nearest. From (0, 0) to (5, 2) the
    // offsets are 0, 0, 1, 1, 2, 2. A patterned line of a single point has major 0 and must not
    // divide.
    const long long offset = major == 0 ? 0 : (2 * i * minor + major) / (2 * major);
    const long long x = x1 + stepX * (alongX ? i : offset);
    const long long y = y1 + stepY * (alongX ? offset : i);
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
      pixels_[static_cast<int>(y) * kWidth + static_cast<int>(x)] = ink;
  }
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int colour, std::uint16_t pattern) {
  const std::uint8_t ink = lineInk(colour);
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  touch();
  if (pattern != kSolid) return drawPatternedBox(left, top, right, bottom, ink, pattern);
  drawRow(left, right, top, ink);
  drawRow(left, right, bottom, ink);
  drawColumn(left, top, bottom, ink);
  drawColumn(right, top, bottom, ink);
}

// The outline walked once, clockwise from the top-left corner, every pixel taking the next bit
// of the pattern, so the dashes run on round the corners.
void Screen::drawPatternedBox(int left, int top, int right, int bottom, std::uint8_t colour,
                              std::uint16_t pattern) {
  // A flat box would be walked there and back over the same pixels, the second pass filling gaps
  // left by the first, so it is drawn as one line.
  if (left == right || top == bottom) {
    drawLine(left, top, right, bottom, colour, pattern);
    return;
  }
  long long step = 0;
  auto visit = [&](int x, int y) {
    // The step advances for skipped and off-screen pixels too, which keeps the dashes in phase.
    if (patternDraws(pattern, step++)) plotClipped(x, y, colour);
  };
  // Each side starts one pixel past the corner just drawn, and the last stops short of the first.
  // A 3 x 3 box takes 3 + 2 + 2 + 1 = 8 steps.
  for (int x = left; x <= right; ++x) visit(x, top);
  for (int y = top + 1; y <= bottom; ++y) visit(right, y);
  for (int x = right - 1; x >= left; --x) visit(x, bottom);
  for (int y = bottom - 1; y > top; --y) visit(left, y);
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t ink = lineInk(colour);
  // Clipping the rows first bounds the loop by the screen's height; drawRow clips the sides.
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kHeight - 1);
  for (int y = top; y <= bottom; ++y) drawRow(x1, x2, y, ink);
  touch();
}

// A scanline fill over a work list of seeds instead of recursion. Every pixel filled is marked,
// so the fill also ends when the fill colour is already present in the region.
void Screen::floodFill(int x, int y, int colour, int border) {
  if (!onScreen(x, y)) return;
  const std::uint8_t ink = lowByte(colour);
  // Every colour except this one counts as open, not just the colour under the starting point.
  const std::uint8_t edge = lowByte(border);
  if (pixels_[y * kWidth + x] == edge) return;
  touch();

  if (fillMarks_.empty()) fillMarks_.assign(kPixelCount, 0);
  // A new generation makes all older marks stale at once. When the counter wraps to 0 it would
  // match cleared or very old marks, so they are wiped and counting restarts at 1.
  if (++fillGeneration_ == 0) {
    std::fill(fillMarks_.begin(), fillMarks_.end(), 0);
    fillGeneration_ = 1;
  }

  fillSeeds_.clear();
  fillSeeds_.push_back({x, y});
  while (!fillSeeds_.empty()) {
    const FillSeed seed = fillSeeds_.back();
    fillSeeds_.pop_back();
    const int row = seed.y * kWidth;
    // A run from another seed may have filled this pixel since it was pushed.
    if (!fillable(row + seed.x, edge)) continue;

    int left = seed.x;
    while (left > 0 && fillable(row + left - 1, edge)) --left;
    int right = seed.x;
    while (right < kWidth - 1 && fillable(row + right + 1, edge)) ++right;
    for (int i = row + left; i <= row + right; ++i) {
      pixels_[i] = ink;
      fillMarks_[i] = fillGeneration_;
    }

    for (const int next : {seed.y - 1, seed.y + 1}) {
      if (next < 0 || next >= kHeight) continue;
      bool inRun = false;
      for (int px = left; px <= right; ++px) {
        const bool open = fillable(next * kWidth + px, edge);
        // One seed for each open stretch is enough, since the scan widens it both ways when
        // popped. Open pixels 10..14 and 17..20 push only 10 and 17.
        if (open && !inRun) fillSeeds_.push_back({px, next});
        inRun = open;
      }
    }
  }
}

// The rectangle must lie on the screen, as a block taken from outside it has no pixels to hold.
PixelBlock Screen::captureBlock(int x1, int y1, int x2, int y2) const {
  // Checking the corners first also keeps the sizes below small enough for int arithmetic.
  if (!onScreen(x1, y1) || !onScreen(x2, y2)) throw Failure(kIllegalFunctionCall);
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  PixelBlock block;
  block.width = std::abs(x2 - x1) + 1;
  block.height = std::abs(y2 - y1) + 1;
  block.pixels.reserve(static_cast<std::size_t>(block.width * block.height));
  for (int y = top; y < top + block.height; ++y) {
    const auto row = pixels_.begin() + y * kWidth + left;
    block.pixels.insert(block.pixels.end(), row, row + block.width);
  }
  return block;
}

void Screen::putBlock(int x, int y, const PixelBlock& block) {
  // Negative sizes are refused before the cast, which would make them huge. The count must match
  // exactly, as the copy below trusts it.
  if (block.width < 0 || block.height < 0 ||
      block.pixels.size() != static_cast<std::size_t>(block.width) * block.height)
    throw Failure(kIllegalFunctionCall);
  const long long left = std::max<long long>(x, 0);
  // Right and bottom are exclusive, and 64-bit sums keep x + width from overflowing. A block 10
  // wide at x = -3 covers columns 0..6 and is read from its column 3.
  const long long right = std::min<long long>(static_cast<long long>(x) + block.width, kWidth);
  const long long top = std::max<long long>(y, 0);
  const long long bottom = std::min<long long>(static_cast<long long>(y) + block.height, kHeight);
  if (left >= right || top >= bottom) return;
  for (long long row = top; row < bottom; ++row) {
    // Clipped to the screen, the offsets fit any target's iterator difference.
    const auto source =
        block.pixels.begin() + static_cast<std::ptrdiff_t>((row - y) * block.width + (left - x));
    std::copy(source, source + static_cast<std::ptrdiff_t>(right - left),
              pixels_.begin() + static_cast<std::ptrdiff_t>(row * kWidth + left));
  }
  touch();
}

// Palette.

void Screen::resetPalette() {
  palette_ = defaultPalette();
  touch();
}

void Screen::setPaletteEntry(int index, int red, int green, int blue) {
  auto sixBits = [](int value) { return value >= 0 && value <= 63; };
  // All four values are checked before the entry is written, so a refused call leaves it whole.
  if (index < 0 || index > 255 || !sixBits(red) || !sixBits(green) || !sixBits(blue))
    throw Failure(kIllegalFunctionCall);
  palette_[index] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                     static_cast<std::uint8_t>(blue)};
  // No pixel byte changes, but the colours shown do, so the version must move.
  touch();
}

void Screen::setPixels(std::span<const std::uint8_t> pixels) {
  if (pixels.size() != pixels_.size()) throw Failure(kIllegalFunctionCall);
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
  touch();
}

}  // namespace qw
