#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Screen.h"

namespace qw {

// A box of the screen as a drawing left it, corners included. A drawing that is a function of its
// inputs and of this box alone, and that leaves the box as it was when drawn over its own
// result, can be skipped when its inputs are the same and the box still holds what it left.
class DrawnBox {
 public:
  DrawnBox(int left, int top, int right, int bottom)
      : left_(left), top_(top), width_(right - left + 1), height_(bottom - top + 1) {}

  // Whether the box holds what keep() saw, on the graphics screen.
  bool stillShown(const Screen& screen) const {
    if (kept_.empty() || screen.mode() != Screen::Mode::Graphics) return false;
    for (int y = 0; y < height_; ++y) {
      const auto row = rowOf(screen, y);
      if (!std::equal(row, row + width_, kept_.begin() + y * width_)) return false;
    }
    return true;
  }

  void keep(const Screen& screen) {
    if (screen.mode() != Screen::Mode::Graphics) return forget();
    kept_.resize(static_cast<std::size_t>(width_ * height_));
    for (int y = 0; y < height_; ++y)
      std::copy_n(rowOf(screen, y), width_, kept_.begin() + y * width_);
  }

  void forget() { kept_.clear(); }

 private:
  const std::uint8_t* rowOf(const Screen& screen, int y) const {
    return screen.pixels().data() + static_cast<std::size_t>((top_ + y) * Screen::kWidth + left_);
  }

  int left_;
  int top_;
  int width_;
  int height_;
  std::vector<std::uint8_t> kept_;
};

}  // namespace qw
