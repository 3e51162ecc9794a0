/*
 * Turns the GIF reader's output into a picture. decodeGifPicture runs readGif with a PictureRows
 * between the reader and the caller's sink, then maps the outcome to a PictureResult. PictureRows
 * needs its start call first, because that stores the size the empty-row step relies on and builds
 * the colour table.
 */
#include "codecs/GifPictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qw {
namespace {

// The reader's runs as the window's rows, its colour map as the picture's colour table.
class PictureRows final : public GifSink {
 public:
  PictureRows(const PictureWindow& window, PictureSink& sink) : window_(window), sink_(sink) {}

  void start(const GifHeader& header) override {
    width_ = header.width;
    height_ = header.height;
    const std::span<const std::uint8_t> map = header.colourMap;
    // Three map bytes make one colour, so a map of 6 bytes gives two entries; without a map the
    // table stays empty.
    for (std::size_t at = 0; at + 2 < map.size(); at += 3)
      table_.push_back({map[at], map[at + 1], map[at + 2]});
    sink_.start({width_, height_, PixelFormat::kIndexed, table_, header.transparentIndex});
  }
  // RowWriter hands over a kept row as a single run, so the column is dropped. An interlaced image
  // sends rows in pass order, such as 0, 8, 16, not top to bottom.
  void pixels(int, int y, std::span<const std::uint8_t> run) override { sink_.row(y, run); }
  void working() override { sink_.working(); }

  // A window beside the picture holds its rows with no pixels in them.
  void handOverEmptyRows() {
    // With no shared column the decoder is done before its first code and reports success without
    // sending a row, so the rows are sent here.
    if (windowColumnsOnPicture(window_, width_) > 0) return;
    const int rows = windowRowsOnPicture(window_, height_);
    for (int y = window_.top; y < window_.top + rows; ++y) sink_.row(y, {});
  }

 private:
  const PictureWindow window_;
  PictureSink& sink_;
  std::vector<PictureColour> table_;
  int width_ = 0;
  int height_ = 0;
};

PictureResult damaged(std::string_view problem) {
  return {PictureOutcome::kDamaged, std::string(problem)};
}

PictureResult resultOf(GifOutcome outcome) {
  switch (outcome) {
    case GifOutcome::kDrawn:
      return {};
    case GifOutcome::kNotGif:
      return {PictureOutcome::kNotRecognised, {}};
    case GifOutcome::kScreenDescriptorCut:
      return damaged("the file ends in its header");
    case GifOutcome::kColourMapCut:
      return damaged("the file ends in its colour table");
    case GifOutcome::kNoImage:
      return damaged("the file holds no image");
    case GifOutcome::kImageDescriptorCut:
      return damaged("the file ends in the image's header");
    case GifOutcome::kLocalColourMapCut:
      return damaged("the file ends in the image's colour table");
    case GifOutcome::kBadCodeSize:
      return damaged("the image's code size is not valid");
    case GifOutcome::kEmptyImage:
      return damaged("the image is empty");
    default:  // cut short: the rest are no rejections under the picture rules
      return damaged("the image's data is cut short or corrupt");
  }
}

}  // namespace

PictureResult decodeGifPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink) {
  PictureRows rows(window, sink);
  const GifOutcome outcome = readGif(reader, kGifPicture, window, rows);
  if (outcome == GifOutcome::kDrawn) rows.handOverEmptyRows();
  // A cut-short image is reported after start, when some rows may already have reached the sink.
  return resultOf(outcome);
}

}  // namespace qw
