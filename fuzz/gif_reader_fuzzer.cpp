// Feeds arbitrary bytes to the GIF reader: it must draw or reject, never raise, crash, hang or
// touch memory it does not own, and every pixel it hands over must lie on the canvas, once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/GifReader.h"

namespace {

class CheckingSink final : public qw::GifSink {
 public:
  void start(const qw::GifHeader&) override {}
  void pixels(int x, int y, std::span<const std::uint8_t> run) override {
    const bool onCanvas = x >= 0 && y >= 0 && y < qw::kGifCanvasHeight &&
                          run.size() <= static_cast<std::size_t>(qw::kGifCanvasWidth - x);
    if (!onCanvas || run.empty()) std::abort();
    for (std::size_t i = 0; i < run.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(y * qw::kGifCanvasWidth + x) + i;
      if (seen_[at]) std::abort();
      seen_[at] = true;
    }
  }

 private:
  std::vector<bool> seen_ = std::vector<bool>(qw::kGifCanvasWidth * qw::kGifCanvasHeight);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::SpanReader input(std::span(data, size));
  CheckingSink sink;
  qw::readGif(input, sink);
  return 0;
}
