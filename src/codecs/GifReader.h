#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

// The picture is decoded onto a canvas of the graphics screen's size.
constexpr int kGifCanvasWidth = 320;
constexpr int kGifCanvasHeight = 200;

// What the file's header says, handed over before any pixel.
struct GifHeader {
  std::span<const std::uint8_t> colourMap;  // red, green, blue bytes an entry; empty without one
  int background = 0;
};

// Receives a picture: the header once it has passed every check, then runs of decoded pixels
// (their low 8 bits), each within one canvas row and already cut to the canvas. No canvas
// pixel comes twice; pixels that never come keep the background.
class GifSink {
 public:
  virtual ~GifSink() = default;
  virtual void start(const GifHeader& header) = 0;
  virtual void pixels(int x, int y, std::span<const std::uint8_t> run) = 0;
};

enum class GifOutcome {
  kDrawn,  // also when the code stream is corrupt or ends early: what was decoded has come
  kNotGif87a,
  kBadScreenDescriptor,
  kUnknownBlock,  // a block other than an extension or an image before the first image
  kLocalColourMap,
  kBadImageDescriptor,  // cut short
  kCodeSizeTooLarge,    // codes would be wider than the 12 bits of the table
};

// Reads a GIF87a file's first image: a global colour map or none, extensions before the image,
// interlaced or not, no local colour map. Reads the input in chunks and stops as soon as nothing
// more can reach the canvas; the sink hears nothing of a rejected file.
GifOutcome readGif(ByteReader& input, GifSink& sink);

}  // namespace qw
