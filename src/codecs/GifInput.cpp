/*
 * Buffers raw input and joins a GIF's data sub-blocks into one run of code bytes. ByteInput pulls
 * chunks from the reader; CodeReader draws on the same ByteInput, drops the size bytes and refills
 * the decoding loop's bits. Both advance one read position, so the header must be consumed before
 * the first refill.
 */
#include "codecs/GifInput.h"

#include <algorithm>
#include <cstring>

namespace qw {

std::size_t SpanReader::read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), bytes_.size());
  std::copy_n(bytes_.begin(), count, buffer.begin());
  bytes_ = bytes_.subspan(count);
  return count;
}

bool ByteInput::refill() {
  if (ended_) return false;
  position_ = 0;
  end_ = reader_.read(buffer_);
  // A short read counts as the end, so the reader must fill the buffer whenever it can. Input of
  // exactly one chunk ends on the next read, which gives 0.
  ended_ = end_ < buffer_.size();
  return end_ > 0;
}

std::size_t ByteInput::take(std::span<std::uint8_t> into) {
  std::size_t taken = 0;
  while (taken < into.size()) {
    if (position_ == end_ && !refill()) break;
    const std::size_t count = std::min(into.size() - taken, end_ - position_);
    std::memcpy(into.data() + taken, buffer_.data() + position_, count);
    position_ += count;
    taken += count;
  }
  return taken;
}

void ByteInput::skip(std::uint64_t count) {
  const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - position_));
  position_ += held;
  count -= held;
  if (count == 0 || ended_) return;
  reader_.skip(count);  // what lies beyond the buffer is passed over by the reader
}

// Tops up the joined bytes, keeping the few not yet taken into the bit buffer.
void CodeReader::joinBlocks() {
  const std::size_t kept = end_ - position_;
  std::memmove(joined_.data(), joined_.data() + position_, kept);
  position_ = 0;
  end_ = kept;
  while (end_ < joined_.size() && !streamEnded_) {
    if (blockLeft_ == 0) {
      const int size = input_.next();
      // Both an empty sub-block and kEnd, which is -1, land here.
      if (size <= 0) {
        streamEnded_ = true;
        break;
      }
      blockLeft_ = static_cast<std::size_t>(size);
    }
    const std::size_t wanted = std::min(blockLeft_, joined_.size() - end_);
    const std::size_t got = input_.take(std::span(joined_).subspan(end_, wanted));
    end_ += got;
    blockLeft_ -= got;
    if (got < wanted) streamEnded_ = true;
  }
}

// Byte by byte at the end of the stream.
CodeBits CodeReader::refillSlowly(CodeBits bits) {
  joinBlocks();
  if (end_ - position_ >= kWordBytes) return refill(bits);
  // A count of at most 56 leaves room for one more byte; with 5 bits held it goes to bits 5 to 12.
  while (bits.count <= kFullCount && position_ < end_) {
    bits.word |= std::uint64_t{joined_[position_++]} << bits.count;
    bits.count += 8;
  }
  return bits;
}

}  // namespace qw
