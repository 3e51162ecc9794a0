#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/GifReader.h"

namespace qw {

// The reader's input, taken from the ByteReader a chunk at a time.
class ByteInput {
 public:
  static constexpr int kEnd = -1;

  explicit ByteInput(ByteReader& reader) : reader_(reader) {}

  // The next byte, or kEnd.
  int next() {
    if (position_ == end_ && !refill()) return kEnd;
    return buffer_[position_++];
  }
  // As many of the next bytes as fit, fewer only at the end of the input.
  std::size_t take(std::span<std::uint8_t> into);
  void skip(std::size_t count);

 private:
  static constexpr std::size_t kChunkSize = 16 * 1024;

  bool refill();

  ByteReader& reader_;
  std::array<std::uint8_t, kChunkSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// The image's code stream: its data sub-blocks joined up and cut into codes, least significant
// bit first. A sub-block of size 0 or the end of the input ends the stream.
class CodeReader {
 public:
  static constexpr int kEndOfData = -1;
  static constexpr int kMaxCodeBits = 12;

  explicit CodeReader(ByteInput& input) : input_(input) {}

  // The next code of the width (at most kMaxCodeBits), or kEndOfData when the stream ends in it.
  int next(int width) {
    if (count_ < width) {
      refill();
      if (count_ < width) return kEndOfData;
    }
    const int code = static_cast<int>(bits_ & ((std::uint64_t{1} << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

 private:
  static constexpr std::size_t kJoinedSize = 4096;
  static constexpr std::size_t kWordBytes = 8;

  void refill();
  void joinBlocks();

  ByteInput& input_;
  std::array<std::uint8_t, kJoinedSize> joined_{};  // code bytes without the size bytes
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::size_t blockLeft_ = 0;
  bool streamEnded_ = false;
  // Bits above count_ are either 0 or already the bits of the bytes from position_ on, so
  // loading those bytes again over them changes nothing.
  std::uint64_t bits_ = 0;
  int count_ = 0;
};

}  // namespace qw
