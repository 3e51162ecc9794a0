#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qw {

// The shared shape of the picture decoders: bytes come from a ByteReader, the rows of one
// window of the picture go to a PictureSink. Nothing here knows the editor or its files.

// The largest width or height a decoder takes: a decoded row stays within 8 MB.
inline constexpr int kMaxPictureSide = 1 << 20;
// The largest window a decoder gathers for an interlaced picture: 4 bytes a pixel, 16 MB.
inline constexpr std::size_t kMaxWindowPixels = std::size_t{1} << 22;

struct PictureColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0xFF;
  bool operator==(const PictureColour&) const = default;
};

// The part of the picture wanted, in the picture's pixels (left and top at least 0); what lies
// outside the picture never comes.
struct PictureWindow {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

enum class PixelFormat {
  kIndexed,  // one byte a pixel, an index into the colour table
  kRgba,     // four bytes a pixel: red, green, blue and alpha
};

struct PictureHeader {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kIndexed;
  // For kIndexed: the picture's colour table (transparent entries have alpha 0), or empty when
  // the file has none and its indices stand for themselves. An index past its end is black.
  std::span<const PictureColour> colourTable;
  int transparentIndex = -1;  // an index that stands for no colour, with or without a table
};

// Receives a picture: its header, then the window's part of each of its rows that the window
// holds (x from window.left), each row once, in any order.
class PictureSink {
 public:
  virtual ~PictureSink() = default;
  virtual void start(const PictureHeader& header) = 0;
  virtual void row(int y, std::span<const std::uint8_t> pixels) = 0;
  // Called after each row the decoder has read, in the window or not, so that a long decode
  // can show that it is at work, or be given up by throwing.
  virtual void working() {}
};

enum class PictureOutcome {
  kDecoded,        // every row of the window has come
  kNotRecognised,  // not a file of the decoder's format
  kTooLarge,       // wider or taller than kMaxPictureSide, or a window beyond kMaxWindowPixels
  kDamaged,        // the rows that came before the fault have come
  kUnsupported,    // a kind of the format the decoder does not read
};

struct PictureResult {
  PictureOutcome outcome = PictureOutcome::kDecoded;
  std::string problem;  // for kDamaged and kUnsupported: what is wrong, in a few words
};

// The rows of the window that lie on a picture of that size.
inline int windowRowsOnPicture(const PictureWindow& window, int height) {
  return std::max(0, std::min(window.top + window.height, height) - window.top);
}

// The columns of the window that lie on a picture of that width.
inline int windowColumnsOnPicture(const PictureWindow& window, int width) {
  return std::max(0, std::min(window.left + window.width, width) - window.left);
}

}  // namespace qw
