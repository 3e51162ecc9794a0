#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qw {

// How a cell shows its tile: mirrored left to right first (or not), then turned clockwise by a
// number of quarter turns. The eight placements of a square, closed under the keys' changes.
struct Placement {
  std::uint8_t turns = 0;  // 0..3 quarter turns clockwise
  bool mirrored = false;

  // The same changes as <, , and > make to a tile, made to the placement on top of it.
  void flipX();
  void flipY();
  void turnClockwise();
  // The tile pixel a cell shows at (x, y), both counted from 0 inside a side of `size`.
  void sourcePixel(int x, int y, int size, int& sourceX, int& sourceY) const;

  bool operator==(const Placement&) const = default;
};

// One cell: empty, or the file name of a tile of the folder and how it is placed.
struct QuiltCell {
  std::string tile;
  Placement placement;

  bool empty() const { return tile.empty(); }
  bool operator==(const QuiltCell&) const = default;
};

// A map of cells, width x height, each empty or naming a tile; (0, 0) is the top left.
class Quilt {
 public:
  static constexpr int kMaxSide = 256;
  static constexpr int kNewWidth = 21;
  static constexpr int kNewHeight = 13;

  Quilt() : Quilt(kNewWidth, kNewHeight) {}
  Quilt(int width, int height);  // sides held to 1..kMaxSide

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Outside the quilt a cell is empty.
  const QuiltCell& cell(int x, int y) const {
    return contains(x, y) ? cells_[index(x, y)] : emptyCell();
  }
  QuiltCell& cellToChange(int x, int y) { return cells_[index(x, y)]; }
  // Cells that fall outside a smaller quilt are dropped; new ones are empty.
  void resize(int width, int height);

  bool operator==(const Quilt&) const = default;

 private:
  static const QuiltCell& emptyCell();
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

  int width_;
  int height_;
  std::vector<QuiltCell> cells_;
};

}  // namespace qw
