#pragma once

// The body of the GIF reader's fuzz target, shared with the test that replays the corpus.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/GifReader.h"

namespace qw::fuzz {

// Takes the pixels of a picture and notes any that break the sink's contract: a run off the
// canvas, an empty run, or a canvas pixel handed over twice.
class CheckingSink final : public GifSink {
 public:
  void start(const GifHeader&) override {}
  void pixels(int x, int y, std::span<const std::uint8_t> run) override {
    const bool onCanvas = x >= 0 && y >= 0 && y < kGifCanvasHeight &&
                          run.size() <= static_cast<std::size_t>(kGifCanvasWidth - x);
    if (!onCanvas || run.empty()) {
      strayed_ = true;
      return;
    }
    for (std::size_t i = 0; i < run.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(y * kGifCanvasWidth + x) + i;
      strayed_ = strayed_ || seen_[at];
      seen_[at] = true;
    }
  }
  bool strayed() const { return strayed_; }

 private:
  std::vector<bool> seen_ = std::vector<bool>(kGifCanvasWidth * kGifCanvasHeight);
  bool strayed_ = false;
};

struct GifReplay {
  GifOutcome outcome = GifOutcome::kDrawn;
  bool pixelsStrayed = false;
};

// Hands the bytes to the GIF reader: it must draw or reject, never raise, and every pixel it
// hands over must lie on the canvas, once.
inline GifReplay readGifBytes(std::span<const std::uint8_t> bytes) {
  SpanReader input(bytes);
  CheckingSink sink;
  const GifOutcome outcome = readGif(input, kGif87aImport, kGifCanvas, sink);
  return {outcome, sink.strayed()};
}

}  // namespace qw::fuzz
