#include "files/PictureView.h"

#include <algorithm>
#include <memory>

#include "codecs/BmpPictureDecoder.h"
#include "codecs/GifPictureDecoder.h"
#include "codecs/PngPictureDecoder.h"
#include "files/FileByteReader.h"

namespace qw {
namespace {

using Decoder = PictureResult (*)(ByteReader&, const PictureWindow&, PictureSink&);

// The file's bytes, with a call to working before each read.
class WatchedReader final : public ByteReader {
 public:
  WatchedReader(ByteReader& reader, const std::function<void()>& working)
      : reader_(reader), working_(working) {}
  std::size_t read(std::span<std::uint8_t> buffer) override {
    if (working_) working_();
    return reader_.read(buffer);
  }

 private:
  ByteReader& reader_;
  const std::function<void()>& working_;
};

// The view, with working called for each row read.
class WatchedSink final : public PictureSink {
 public:
  WatchedSink(PictureView& view, const std::function<void()>& working)
      : view_(view), working_(working) {}
  void start(const PictureHeader& header) override { view_.start(header); }
  void row(int y, std::span<const std::uint8_t> pixels) override { view_.row(y, pixels); }
  void working() override {
    if (working_) working_();
  }

 private:
  PictureView& view_;
  const std::function<void()>& working_;
};

PictureResult decodeWith(Decoder decoder, Files& files, std::string_view name, PictureView& view,
                         const std::function<void()>& working) {
  files.openForBytes(name);
  FileByteReader fileReader(files);
  WatchedReader reader(fileReader, working);
  WatchedSink sink(view, working);
  PictureResult result;
  try {
    result = decoder(reader, view.window(), sink);
  } catch (...) {
    files.closeAllFiles();
    throw;
  }
  files.closeAllFiles();
  return result;
}

}  // namespace

PictureView::PictureView(const PictureWindow& window)
    : window_(window), pixels_(static_cast<std::size_t>(window.width) * window.height) {}

void PictureView::start(const PictureHeader& header) {
  pictureWidth_ = header.width;
  pictureHeight_ = header.height;
  format_ = header.format;
  if (format_ == PixelFormat::kIndexed) indexColours_ = indexColours(header);
  std::fill(pixels_.begin(), pixels_.end(), 0);
}

void PictureView::row(int y, std::span<const std::uint8_t> pixels) {
  if (y < window_.top || y >= window_.top + window_.height) return;
  const std::size_t bytesPerPixel = format_ == PixelFormat::kIndexed ? 1 : 4;
  const std::size_t count = std::min(pixels.size() / bytesPerPixel, std::size_t(window_.width));
  std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(y - window_.top) * window_.width;
  if (format_ == PixelFormat::kIndexed) {
    for (std::size_t x = 0; x < count; ++x) out[x] = indexColours_[pixels[x]];
  } else {
    for (std::size_t x = 0; x < count; ++x) out[x] = matcher_.match(pixels.data() + 4 * x);
  }
}

std::uint8_t PictureView::at(int x, int y) const {
  const int column = x - window_.left;
  const int row = y - window_.top;
  if (x >= pictureWidth_ || y >= pictureHeight_ || column < 0 || row < 0 ||
      column >= window_.width || row >= window_.height)
    return 0;
  return pixels_[static_cast<std::size_t>(row) * window_.width + column];
}

PictureResult decodePictureFile(Files& files, std::string_view name, PictureView& view,
                                const std::function<void()>& working) {
  PictureResult result;
  for (const Decoder decoder : {decodePngPicture, decodeGifPicture, decodeBmpPicture}) {
    result = decodeWith(decoder, files, name, view, working);
    if (result.outcome != PictureOutcome::kNotRecognised) break;
  }
  return result;
}

}  // namespace qw
