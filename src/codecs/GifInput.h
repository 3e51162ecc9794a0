#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "codecs/GifReader.h"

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
  void skip(std::uint64_t count);

 private:
  static constexpr std::size_t kChunkSize = 16 * 1024;

  bool refill();

  ByteReader& reader_;
  std::array<std::uint8_t, kChunkSize> buffer_{};
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
};

// The bits of the code stream not yet taken as codes, least significant first. Bits above count
// are either 0 or already those of the bytes still to come, so loading those bytes again over
// them changes nothing.
struct CodeBits {
  std::uint64_t word = 0;
  int count = 0;
};

// The image's code stream: its data sub-blocks joined up. A sub-block of size 0 or the end of
// the input ends the stream.
class CodeReader {
 public:
  static constexpr int kMaxCodeBits = 12;

  explicit CodeReader(ByteInput& input) : input_(input) {}

  // The bits with at least 56 in them while the stream lasts; called with fewer than
  // kMaxCodeBits bits left. A whole word at a time when eight bytes are at hand. (By value, so
  // that the caller's bits can stay in registers.)
  CodeBits refill(CodeBits bits) {
    if (end_ - position_ < kWordBytes) return refillSlowly(bits);
    // The whole bytes that fit above the bits held; with fewer than 16 held, OR adds just them.
    bits.word |= littleEndianWord(joined_.data() + position_) << bits.count;
    position_ += static_cast<std::size_t>(kWordBits - 1 - bits.count) / 8;
    bits.count |= kFullCount;
    return bits;
  }

 private:
  static constexpr std::size_t kJoinedSize = 4096;
  static constexpr std::size_t kWordBytes = 8;
  static constexpr int kWordBits = 64;
  static constexpr int kFullCount = 56;  // 7 whole bytes

  static std::uint64_t littleEndianWord(const std::uint8_t* bytes) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&word, bytes, sizeof word);
    } else {
      for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
    }
    return word;
  }

  CodeBits refillSlowly(CodeBits bits);
  void joinBlocks();

  ByteInput& input_;
  std::array<std::uint8_t, kJoinedSize> joined_{};  // code bytes without the size bytes
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::size_t blockLeft_ = 0;
  bool streamEnded_ = false;
};

}  // namespace qw
