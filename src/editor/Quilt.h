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
  QuiltCell& cellToChange(int x, int y) {
    revision_.number = 0;
    return cells_[index(x, y)];
  }
  // Cells that fall outside a smaller quilt are dropped; new ones are empty.
  void resize(int width, int height);

  // A number for the cells as they are now that no other state of any quilt's cells has had, so
  // that a picture of them can be known to be current without looking at them. A cell changed
  // through a reference cellToChange gave before this call is not seen by it.
  std::uint64_t revision();

  // By the cells alone.
  bool operator==(const Quilt& other) const {
    return width_ == other.width_ && height_ == other.height_ && cells_ == other.cells_;
  }

 private:
  static const QuiltCell& emptyCell();
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * width_ + x); }

  int width_;
  int height_;
  std::vector<QuiltCell> cells_;
  // 0 while the cells have no number yet; a copy's cells get one of their own.
  struct Revision {
    std::uint64_t number = 0;
    Revision() = default;
    Revision(const Revision&) {}
    Revision& operator=(const Revision&) {
      number = 0;
      return *this;
    }
  };
  Revision revision_;
};

}  // namespace qw
