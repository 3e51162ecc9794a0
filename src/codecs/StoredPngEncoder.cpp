// The PNG writer of the browser build, where libpng is not at hand: the same indexed pictures,
// with the image data in stored (uncompressed) deflate blocks, which every PNG reader takes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "codecs/PngEncoder.h"

namespace qw {
namespace {

constexpr std::size_t kLongestStoredBlock = 65535;

std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = kTable[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(std::string_view bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const char byte : bytes) {
    a = (a + static_cast<std::uint8_t>(byte)) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void appendChunk(std::string& out, std::string_view type, std::string_view data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type) + std::string(data);
  out += typed;
  appendBigEndian(out, crc32(typed));
}

// The rows, each after filter byte 0, as a zlib stream of stored blocks.
std::string zlibStored(int width, int height, std::span<const std::uint8_t> pixels) {
  std::string raw;
  const auto rowLength = static_cast<std::size_t>(width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(pixels.data() + y * rowLength), rowLength);
  }
  std::string out = "\x78\x01";
  std::size_t offset = 0;
  do {
    const std::size_t length = std::min(kLongestStoredBlock, raw.size() - offset);
    const bool last = offset + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  appendBigEndian(out, adler32(raw));
  return out;
}

}  // namespace

std::string encodeIndexedPng(int width, int height, std::span<const std::uint8_t> pixels,
                             PngPalette palette, std::optional<std::uint8_t> transparentIndex) {
  if (width < 1 || height < 1 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw PngEncodeError("a picture's pixels do not fill its size");
  std::string header;
  appendBigEndian(header, static_cast<std::uint32_t>(width));
  appendBigEndian(header, static_cast<std::uint32_t>(height));
  header += std::string{8, 3, 0, 0, 0};  // 8-bit indices, deflate, no filtering, no interlace
  const std::string colours(reinterpret_cast<const char*>(palette.data()), palette.size());
  std::string png = "\x89PNG\r\n\x1a\n";
  appendChunk(png, "IHDR", header);
  appendChunk(png, "PLTE", colours);
  if (transparentIndex) {
    // Entries after the last one listed are opaque, so the table ends at the transparent one.
    std::string alphas(static_cast<std::size_t>(*transparentIndex) + 1, '\xFF');
    alphas.back() = '\0';
    appendChunk(png, "tRNS", alphas);
  }
  appendChunk(png, "IDAT", zlibStored(width, height, pixels));
  appendChunk(png, "IEND", "");
  return png;
}

}  // namespace qw
