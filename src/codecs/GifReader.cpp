#include "codecs/GifReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "codecs/GifInput.h"
#include "codecs/GifLzw.h"

namespace qw {
namespace {

constexpr std::string_view kSignature = "GIF87a";
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kColourMapFlag = 0x80;
constexpr int kInterlacedFlag = 0x40;
constexpr int kColourCountBits = 0x07;
constexpr std::size_t kBytesPerColour = 3;
// Larger sizes would put the clear and end codes outside the 12-bit table.
constexpr int kMaxMinimumCodeSize = CodeReader::kMaxCodeBits - 1;

template <std::size_t N>
using Field = std::array<std::uint8_t, N>;

int wordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  return bytes[index] | bytes[index + 1] << 8;
}

// Exactly the field's bytes, or false: a header cut short is as unusable as a wrong one.
template <std::size_t N>
bool takeField(ByteInput& input, Field<N>& field) {
  return input.take(field) == N;
}

void skipSubBlocks(ByteInput& input) {
  for (int size = input.next(); size > 0; size = input.next()) {
    input.skip(static_cast<std::size_t>(size));
  }
}

// Skips extension blocks up to the first image; anything else ends the file's usefulness.
bool skipToImage(ByteInput& input) {
  for (;;) {
    const int kind = input.next();
    if (kind == kImageSeparator) return true;
    if (kind != kExtensionIntroducer) return false;
    input.next();  // the extension's label, of no use here
    skipSubBlocks(input);
  }
}

struct Header {
  std::vector<std::uint8_t> colourMap;
  int background = 0;
  GifImageLayout layout;
};

GifOutcome readScreenDescriptor(ByteInput& input, Header& header) {
  Field<kSignature.size()> signature{};
  if (!takeField(input, signature) ||
      std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()) !=
          kSignature) {
    return GifOutcome::kNotGif87a;
  }
  Field<kScreenDescriptorSize> descriptor{};
  // The logical screen's width and height (bytes 0 to 3) play no part.
  if (!takeField(input, descriptor) || descriptor[6] != 0) return GifOutcome::kBadScreenDescriptor;
  const int flags = descriptor[4];
  header.background = descriptor[5];
  if ((flags & kColourMapFlag) != 0) {
    header.colourMap.resize(kBytesPerColour * (std::size_t{2} << (flags & kColourCountBits)));
    if (input.take(header.colourMap) != header.colourMap.size()) {
      return GifOutcome::kBadScreenDescriptor;
    }
  }
  return GifOutcome::kDrawn;
}

GifOutcome readImageDescriptor(ByteInput& input, GifImageLayout& layout) {
  Field<kImageDescriptorSize> descriptor{};
  if (!takeField(input, descriptor)) return GifOutcome::kBadImageDescriptor;
  layout.left = wordAt(descriptor, 0);
  layout.top = wordAt(descriptor, 2);
  layout.width = wordAt(descriptor, 4);
  layout.height = wordAt(descriptor, 6);
  const int flags = descriptor[8];
  if ((flags & kColourMapFlag) != 0) return GifOutcome::kLocalColourMap;
  layout.interlaced = (flags & kInterlacedFlag) != 0;
  layout.minimumCodeSize = input.next();
  if (layout.minimumCodeSize == ByteInput::kEnd) return GifOutcome::kBadImageDescriptor;
  if (layout.minimumCodeSize > kMaxMinimumCodeSize) return GifOutcome::kCodeSizeTooLarge;
  return GifOutcome::kDrawn;
}

GifOutcome readHeader(ByteInput& input, Header& header) {
  if (const GifOutcome screen = readScreenDescriptor(input, header); screen != GifOutcome::kDrawn) {
    return screen;
  }
  if (!skipToImage(input)) return GifOutcome::kUnknownBlock;
  return readImageDescriptor(input, header.layout);
}

// The reader's buffers, kept off the stack.
struct Input {
  explicit Input(ByteReader& reader) : bytes(reader), codes(bytes) {}
  ByteInput bytes;
  CodeReader codes;
};

}  // namespace

GifOutcome readGif(ByteReader& reader, GifSink& sink) {
  const auto input = std::make_unique<Input>(reader);
  Header header;
  if (const GifOutcome outcome = readHeader(input->bytes, header); outcome != GifOutcome::kDrawn) {
    return outcome;
  }
  sink.start({header.colourMap, header.background});
  decodeImage(input->codes, header.layout, sink);
  return GifOutcome::kDrawn;
}

}  // namespace qw
