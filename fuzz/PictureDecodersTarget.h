#pragma once

// The body of the picture decoders' fuzz target, shared with the test that replays the corpus.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codecs/BmpPictureDecoder.h"
#include "codecs/GifPictureDecoder.h"
#include "codecs/GifReader.h"
#include "codecs/PictureCodec.h"
#include "codecs/PngPictureDecoder.h"

namespace qw::fuzz {

// Takes a picture's rows and notes any that break the sink's contract: a row outside the
// window or the picture, one of the wrong length, one that comes twice, or a row before the
// header.
class CheckingPictureSink final : public PictureSink {
 public:
  explicit CheckingPictureSink(const PictureWindow& window) : window_(window) {}

  void start(const PictureHeader& header) override {
    header_ = header;
    started_ = true;
    seen_.assign(static_cast<std::size_t>(windowRowsOnPicture(window_, header.height)), false);
  }
  void row(int y, std::span<const std::uint8_t> pixels) override {
    const std::size_t pixelBytes = header_.format == PixelFormat::kIndexed ? 1 : 4;
    const auto columns = static_cast<std::size_t>(windowColumnsOnPicture(window_, header_.width));
    const int index = y - window_.top;
    if (!started_ || index < 0 || static_cast<std::size_t>(index) >= seen_.size() ||
        pixels.size() != columns * pixelBytes || seen_[static_cast<std::size_t>(index)]) {
      strayed_ = true;
      return;
    }
    seen_[static_cast<std::size_t>(index)] = true;
  }
  bool strayed() const { return strayed_; }
  // Whether every row of the window came.
  bool complete() const {
    for (const bool seen : seen_)
      if (!seen) return false;
    return started_;
  }

 private:
  PictureWindow window_;
  PictureHeader header_;
  bool started_ = false;
  std::vector<bool> seen_;
  bool strayed_ = false;
};

// Windows at the corner, inside and past the end of a picture.
inline constexpr PictureWindow kFuzzWindows[] = {{0, 0, 320, 200}, {3, 5, 7, 4}, {70000, 0, 9, 9}};

// A PNG read on over two windows, the second below the first: each keeps the sink's contract,
// and one said to be read has all its rows.
inline bool rowStreamReadsCleanly(std::span<const std::uint8_t> bytes) {
  SpanReader input(bytes);
  PngRowStream stream(input);
  if (stream.open().outcome != PictureOutcome::kDecoded) return true;
  for (const PictureWindow& window : {PictureWindow{0, 0, 320, 20}, PictureWindow{3, 25, 40, 30}}) {
    CheckingPictureSink sink(window);
    const PictureResult result = stream.readOn(window, sink);
    if (sink.strayed()) return false;
    if (result.outcome != PictureOutcome::kDecoded) return true;
    if (!sink.complete()) return false;
  }
  return true;
}

// Hands the bytes to each decoder over each window: it must decode or refuse, never raise, and
// its rows must keep the sink's contract; a picture said to be decoded has all its rows.
inline bool picturesDecodeCleanly(std::span<const std::uint8_t> bytes) {
  using Decoder = PictureResult (*)(ByteReader&, const PictureWindow&, PictureSink&);
  for (const Decoder decoder : {decodePngPicture, decodeGifPicture, decodeBmpPicture}) {
    for (const PictureWindow& window : kFuzzWindows) {
      SpanReader input(bytes);
      CheckingPictureSink sink(window);
      const PictureResult result = decoder(input, window, sink);
      if (sink.strayed()) return false;
      if (result.outcome == PictureOutcome::kDecoded && !sink.complete()) return false;
    }
  }
  return rowStreamReadsCleanly(bytes);
}

}  // namespace qw::fuzz
