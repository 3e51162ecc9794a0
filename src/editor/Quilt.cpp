#include "editor/Quilt.h"

#include <algorithm>
#include <atomic>

namespace qw {
namespace {

int heldSide(int side) {
  return std::clamp(side, 1, Quilt::kMaxSide);
}

}  // namespace

// A mirror after a turn is the mirror before the opposite turn.
void Placement::flipX() {
  turns = static_cast<std::uint8_t>((4 - turns) % 4);
  mirrored = !mirrored;
}

// Top to bottom is left to right and a half turn.
void Placement::flipY() {
  turns = static_cast<std::uint8_t>((6 - turns) % 4);
  mirrored = !mirrored;
}

void Placement::turnClockwise() {
  turns = static_cast<std::uint8_t>((turns + 1) % 4);
}

// Undoes the turns, then the mirror.
void Placement::sourcePixel(int x, int y, int size, int& sourceX, int& sourceY) const {
  const int last = size - 1;
  for (int turn = 0; turn < turns; ++turn) {
    // A clockwise turn sends (x, y) to (last - y, x); going back sends (x, y) to (y, last - x).
    const int backX = y;
    y = last - x;
    x = backX;
  }
  sourceX = mirrored ? last - x : x;
  sourceY = y;
}

Quilt::Quilt(int width, int height)
    : width_(heldSide(width)),
      height_(heldSide(height)),
      cells_(static_cast<std::size_t>(width_ * height_)) {}

const QuiltCell& Quilt::emptyCell() {
  static const QuiltCell kEmpty;
  return kEmpty;
}

void Quilt::resize(int width, int height) {
  Quilt resized(width, height);
  for (int y = 0; y < std::min(height_, resized.height_); ++y) {
    for (int x = 0; x < std::min(width_, resized.width_); ++x)
      resized.cellToChange(x, y) = std::move(cellToChange(x, y));
  }
  *this = std::move(resized);
}

std::uint64_t Quilt::revision() {
  // One counter for every quilt, safe on any thread.
  static std::atomic<std::uint64_t> lastNumber{0};
  if (revision_.number == 0) revision_.number = ++lastNumber;
  return revision_.number;
}

}  // namespace qw
