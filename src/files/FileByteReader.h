#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/GifReader.h"
#include "platform/Files.h"

namespace qw {

// The file open for bytes, read a chunk at a time as a decoder asks for it. A large request
// is read in pieces, so what a file claims to hold costs no memory before it is there.
class FileByteReader final : public ByteReader {
 public:
  explicit FileByteReader(Files& files) : files_(files) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    std::size_t count = 0;
    while (count < buffer.size()) {
      const std::size_t wanted = std::min(buffer.size() - count, kPieceBytes);
      const std::string bytes = files_.readBytes(wanted);  // fewer only at the end
      const std::size_t got = std::min(bytes.size(), wanted);
      std::memcpy(buffer.data() + count, bytes.data(), got);
      count += got;
      if (got < wanted) break;
    }
    return count;
  }
  void skip(std::uint64_t count) override { files_.skipBytes(count); }

 private:
  static constexpr std::size_t kPieceBytes = std::size_t{1} << 16;

  Files& files_;
};

}  // namespace qw
