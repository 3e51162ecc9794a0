#pragma once

// What the GIF reader hands its sink, kept as a canvas: the tests of the reader on its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codecs/GifReader.h"

namespace qw::testing {

inline constexpr std::size_t kCanvasPixels = kGifCanvasWidth * kGifCanvasHeight;

// A canvas filled with the background at the start, which also checks what the sink is
// promised: runs within one canvas row, no pixel twice, nothing before the header.
class CanvasSink final : public GifSink {
 public:
  void start(const GifHeader& header) override {
    ++starts;
    colourMap.assign(header.colourMap.begin(), header.colourMap.end());
    canvas.assign(kCanvasPixels, static_cast<std::uint8_t>(header.background));
    seen.assign(kCanvasPixels, false);
  }

  void pixels(int x, int y, std::span<const std::uint8_t> run) override {
    const bool inRow = starts == 1 && x >= 0 && y >= 0 && y < kGifCanvasHeight && !run.empty() &&
                       run.size() <= static_cast<std::size_t>(kGifCanvasWidth - x);
    if (!inRow) {
      ++faults;
      return;
    }
    const std::size_t at = static_cast<std::size_t>(y) * kGifCanvasWidth + x;
    for (std::size_t i = 0; i < run.size(); ++i) {
      if (seen[at + i]) ++faults;
      seen[at + i] = true;
      canvas[at + i] = run[i];
    }
  }

  int starts = 0;
  int faults = 0;
  std::vector<std::uint8_t> colourMap;
  std::vector<std::uint8_t> canvas;
  std::vector<bool> seen;
};

inline std::span<const std::uint8_t> bytesOf(std::string_view bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

}  // namespace qw::testing
