#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Screen.h"

namespace qw {

// A band of screen rows as a drawing left them. A drawing that is a function of its inputs and
// of these rows alone, and that leaves them as they were when drawn over its own result, can be
// skipped when its inputs are the same and the rows still hold what it left.
class DrawnRows {
 public:
  DrawnRows(int firstRow, int lastRow) : firstRow_(firstRow), lastRow_(lastRow) {}

  // Whether the rows hold what keep() saw, on the graphics screen.
  bool stillShown(const Screen& screen) const {
    if (kept_.empty() || screen.mode() != Screen::Mode::Graphics) return false;
    const auto band = bandOf(screen);
    return std::equal(band.begin(), band.end(), kept_.begin(), kept_.end());
  }

  void keep(const Screen& screen) {
    if (screen.mode() != Screen::Mode::Graphics) return forget();
    const auto band = bandOf(screen);
    kept_.assign(band.begin(), band.end());
  }

  void forget() { kept_.clear(); }

 private:
  std::span<const std::uint8_t> bandOf(const Screen& screen) const {
    return screen.pixels().subspan(
        static_cast<std::size_t>(firstRow_ * Screen::kWidth),
        static_cast<std::size_t>((lastRow_ - firstRow_ + 1) * Screen::kWidth));
  }

  int firstRow_;
  int lastRow_;
  std::vector<std::uint8_t> kept_;
};

}  // namespace qw
