/*
 * Reads a GIF up to its first image and streams that image's pixels to a sink. readGif walks the
 * header in file order, collecting colour map, transparent index and layout in one Header, then
 * calls the sink's start and hands the rest to decodeImage. The header steps and the code stream
 * share one ByteInput, so each step must consume exactly its own bytes. Inside the header steps
 * kDrawn means "go on"; another outcome ends the read before the sink hears anything.
 */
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

constexpr std::string_view kGif87a = "GIF87a";
constexpr std::string_view kGif89a = "GIF89a";
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kGraphicControlLabel = 0xF9;
constexpr std::size_t kGraphicControlSize = 4;
constexpr int kTransparencyFlag = 0x01;
constexpr int kColourMapFlag = 0x80;
constexpr int kInterlacedFlag = 0x40;
constexpr int kColourCountBits = 0x07;
constexpr std::size_t kBytesPerColour = 3;
// Larger sizes would put the clear and end codes outside the 12-bit table.
constexpr int kMaxMinimumCodeSize = CodeReader::kMaxCodeBits - 1;

template <std::size_t N>
using Field = std::array<std::uint8_t, N>;

// Low byte first: the bytes 44 and 1 give 44 + 256 = 300.
int wordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  return bytes[index] | bytes[index + 1] << 8;
}

// Exactly the field's bytes, or false: a header cut short is as unusable as a wrong one.
bool takeField(ByteInput& input, std::span<std::uint8_t> field) {
  return input.take(field) == field.size();
}

void skipSubBlocks(ByteInput& input) {
  // The loop stops at the empty sub-block that closes the chain and also at kEnd, which is
  // negative, so a cut file cannot keep it running.
  for (int size = input.next(); size > 0; size = input.next()) {
    input.skip(static_cast<std::size_t>(size));
  }
}

// What the steps before the pixels gather. A local colour map overwrites the global one in
// colourMap, and a transparentIndex of -1 means there is none.
struct Header {
  std::vector<std::uint8_t> colourMap;
  int background = 0;
  int transparentIndex = -1;
  GifImageLayout layout;
};

// The transparent index of a graphic control extension, its label already read.
void readGraphicControl(ByteInput& input, Header& header) {
  const int size = input.next();
  if (size == static_cast<int>(kGraphicControlSize)) {
    Field<kGraphicControlSize> block{};
    // The last complete control block before the image wins: one without the flag resets an
    // earlier index to -1, while one cut short leaves it as it was.
    if (takeField(input, block))
      header.transparentIndex = (block[0] & kTransparencyFlag) != 0 ? block[3] : -1;
  } else if (size > 0) {
    input.skip(static_cast<std::size_t>(size));
  }
  // A size of 0 was itself the end of the chain; skipping on from there would swallow the start of
  // the next block.
  if (size > 0) skipSubBlocks(input);
}

// Skips extension blocks up to the first image; anything else ends the file's usefulness.
bool skipToImage(ByteInput& input, Header& header) {
  for (;;) {
    const int kind = input.next();
    if (kind == kImageSeparator) return true;
    // The end of the input arrives as kEnd and leaves here too, as does a stray byte between
    // blocks.
    if (kind != kExtensionIntroducer) return false;
    if (input.next() == kGraphicControlLabel) {
      readGraphicControl(input, header);
    } else {
      skipSubBlocks(input);
    }
  }
}

bool readColourMap(ByteInput& input, int flags, std::vector<std::uint8_t>& map) {
  // The low three flag bits give the colour count as a power of two: 0 means 2 colours in 6 bytes,
  // 7 means 256 colours in 768 bytes.
  map.resize(kBytesPerColour * (std::size_t{2} << (flags & kColourCountBits)));
  return takeField(input, map);
}

bool signatureTaken(const Field<kGif87a.size()>& signature, const GifRules& rules) {
  const std::string_view text(reinterpret_cast<const char*>(signature.data()), signature.size());
  return text == kGif87a || (rules.gif89a && text == kGif89a);
}

GifOutcome readScreenDescriptor(ByteInput& input, const GifRules& rules, Header& header) {
  Field<kGif87a.size()> signature{};
  if (!takeField(input, signature) || !signatureTaken(signature, rules)) return GifOutcome::kNotGif;
  Field<kScreenDescriptorSize> descriptor{};
  // The logical screen's width and height (bytes 0 to 3) play no part.
  if (!takeField(input, descriptor)) return GifOutcome::kScreenDescriptorCut;
  if (rules.reservedByteZero && descriptor[6] != 0) return GifOutcome::kReservedByteSet;
  const int flags = descriptor[4];
  header.background = descriptor[5];
  if ((flags & kColourMapFlag) != 0 && !readColourMap(input, flags, header.colourMap))
    return GifOutcome::kColourMapCut;
  return GifOutcome::kDrawn;
}

GifOutcome readImageDescriptor(ByteInput& input, const GifRules& rules, Header& header) {
  Field<kImageDescriptorSize> descriptor{};
  if (!takeField(input, descriptor)) return GifOutcome::kImageDescriptorCut;
  GifImageLayout& layout = header.layout;
  const bool onScreen = rules.placement == GifPlacement::kOnScreen;
  // Off the screen the image sits at 0, 0, so the window is counted from the image's own corner.
  layout.left = onScreen ? wordAt(descriptor, 0) : 0;
  layout.top = onScreen ? wordAt(descriptor, 2) : 0;
  layout.width = wordAt(descriptor, 4);
  layout.height = wordAt(descriptor, 6);
  const int flags = descriptor[8];
  if ((flags & kColourMapFlag) != 0) {
    if (!rules.localColourMaps) return GifOutcome::kLocalColourMap;
    if (!readColourMap(input, flags, header.colourMap)) return GifOutcome::kLocalColourMapCut;
  }
  layout.interlaced = (flags & kInterlacedFlag) != 0;
  // This is the last byte before the sub-blocks, so the code stream starts right after it. At the
  // end of the input it is -1, which fails any least size of 0 or more. The largest size, 11,
  // makes the clear code 2048 and starts with 12-bit codes, the widest the table holds.
  layout.minimumCodeSize = input.next();
  if (layout.minimumCodeSize < rules.leastCodeSize || layout.minimumCodeSize > kMaxMinimumCodeSize)
    return GifOutcome::kBadCodeSize;
  // Where empty images are allowed, the row writer has no rows to wait for and decoding succeeds
  // without reading a code.
  if (!rules.emptyImages && (layout.width == 0 || layout.height == 0))
    return GifOutcome::kEmptyImage;
  return GifOutcome::kDrawn;
}

GifOutcome readHeader(ByteInput& input, const GifRules& rules, Header& header) {
  if (const GifOutcome screen = readScreenDescriptor(input, rules, header);
      screen != GifOutcome::kDrawn) {
    return screen;
  }
  if (!skipToImage(input, header)) return GifOutcome::kNoImage;
  return readImageDescriptor(input, rules, header);
}

// The reader's buffers, kept off the stack.
struct Input {
  explicit Input(ByteReader& reader) : bytes(reader), codes(bytes) {}
  ByteInput bytes;
  CodeReader codes;
};

}  // namespace

GifOutcome readGif(ByteReader& reader, const GifRules& rules, const PictureWindow& window,
                   GifSink& sink) {
  const auto input = std::make_unique<Input>(reader);
  Header header;
  if (const GifOutcome outcome = readHeader(input->bytes, rules, header);
      outcome != GifOutcome::kDrawn) {
    return outcome;
  }
  GifImageLayout& layout = header.layout;
  layout.window = window;
  layout.unfinishedRow = rules.unfinishedRows;
  sink.start(
      {header.colourMap, header.background, header.transparentIndex, layout.width, layout.height});
  // Decoding stops once the window's last pixel is in, so damage after that point goes unnoticed
  // and still counts as drawn.
  return decodeImage(input->codes, layout, sink) ? GifOutcome::kDrawn : GifOutcome::kCutShort;
}

}  // namespace qw
