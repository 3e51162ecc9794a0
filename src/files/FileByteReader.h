#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/GifReader.h"
#include "platform/Files.h"

namespace qw {

// The file open for bytes, read a chunk at a time as a decoder asks for it.
class FileByteReader final : public ByteReader {
 public:
  explicit FileByteReader(Files& files) : files_(files) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    const std::string bytes = files_.readBytes(buffer.size());  // fewer only at the end
    const std::size_t count = std::min(bytes.size(), buffer.size());
    std::memcpy(buffer.data(), bytes.data(), count);
    return count;
  }

 private:
  Files& files_;
};

}  // namespace qw
