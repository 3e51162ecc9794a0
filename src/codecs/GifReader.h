#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codecs/PictureCodec.h"

namespace qw {

// Where the GIF reader's bytes come from, as giflib's read callback: read() fills the buffer from
// its start and returns how many bytes it gave, fewer than asked only at the end of the input.
class ByteReader {
 public:
  virtual ~ByteReader() = default;
  virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
  // Passes over count bytes (fewer at the end); by reading them unless the source can seek.
  virtual void skip(std::uint64_t count) {
    std::array<std::uint8_t, 4096> ignored{};
    while (count > 0) {
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(count, ignored.size()));
      const std::size_t got = read(std::span(ignored).first(wanted));
      count -= got;
      if (got < wanted) return;
    }
  }
};

// Bytes already in memory.
class SpanReader final : public ByteReader {
 public:
  explicit SpanReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::size_t read(std::span<std::uint8_t> buffer) override;
  void skip(std::uint64_t count) override {
    bytes_ =
        bytes_.subspan(static_cast<std::size_t>(std::min<std::uint64_t>(count, bytes_.size())));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The graphics screen the original import draws on.
constexpr int kGifCanvasWidth = 320;
constexpr int kGifCanvasHeight = 200;
inline constexpr PictureWindow kGifCanvas{0, 0, kGifCanvasWidth, kGifCanvasHeight};

// Where the window asked for lies.
enum class GifPlacement {
  kOnScreen,    // on the logical screen, the image at its offset on it
  kImageAlone,  // on the image, whose offset plays no part
};

// What one use of the reader accepts, and how it hands the image over.
struct GifRules {
  bool gif89a = false;           // GIF89a files too, not only GIF87a ones
  bool reservedByteZero = true;  // the screen descriptor's last byte must be 0
  bool localColourMaps = false;  // an image's own colour map is used, else the file rejected
  int leastCodeSize = 0;         // the smallest minimum code size taken; 11 is the largest
  bool emptyImages = true;       // an image 0 pixels wide or high is nothing, else a rejection
  bool unfinishedRows = true;    // a row the stream leaves unfinished comes as far as it came
  GifPlacement placement = GifPlacement::kOnScreen;
};

// I: GIF87a files, the image where it lies on the canvas.
inline constexpr GifRules kGif87aImport{};
// Alt+I: GIF87a and GIF89a pictures, local colour maps, only whole rows.
inline constexpr GifRules kGifPicture{.gif89a = true,
                                      .reservedByteZero = false,
                                      .localColourMaps = true,
                                      .leastCodeSize = 1,
                                      .emptyImages = false,
                                      .unfinishedRows = false,
                                      .placement = GifPlacement::kImageAlone};

// What the file's header says, handed over before any pixel.
struct GifHeader {
  std::span<const std::uint8_t> colourMap;  // red, green, blue bytes an entry; empty without one
  int background = 0;
  int transparentIndex = -1;  // from a graphic control extension before the image
  int width = 0;              // the image's
  int height = 0;
};

// Receives a picture: the header once it has passed every check, then runs of decoded pixels
// (their low 8 bits), each a row's part within the window, at the window's coordinates. No
// pixel comes twice, and no empty run.
class GifSink {
 public:
  virtual ~GifSink() = default;
  virtual void start(const GifHeader& header) = 0;
  virtual void pixels(int x, int y, std::span<const std::uint8_t> run) = 0;
  // Called after each row of the image decoded, in the window or not, so that a long decode
  // can be given up by throwing.
  virtual void working() {}
};

enum class GifOutcome {
  kDrawn,     // every pixel of the window that the image reaches has come
  kCutShort,  // the code stream is corrupt or ends early: what was decoded has come
  kNotGif,    // no signature the rules take
  kScreenDescriptorCut,
  kReservedByteSet,
  kColourMapCut,
  kNoImage,  // a block other than an extension or an image before the first image
  kImageDescriptorCut,
  kLocalColourMap,  // refused by the rules
  kLocalColourMapCut,
  kBadCodeSize,  // missing, or outside the rules' sizes
  kEmptyImage,
};

// Reads a GIF file's first image: a global colour map or none, extensions before the image,
// interlaced or not, and what the rules allow besides. Reads the input in chunks and stops as
// soon as nothing more can reach the window; the sink hears nothing of a rejected file.
GifOutcome readGif(ByteReader& input, const GifRules& rules, const PictureWindow& window,
                   GifSink& sink);

}  // namespace qw
