#include "codecs/GifPictureDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "codecs/GifInput.h"

namespace qw {
namespace {

constexpr std::size_t kSignatureSize = 6;
constexpr std::array<std::string_view, 2> kSignatures{"GIF87a", "GIF89a"};
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;
constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kGraphicControlLabel = 0xF9;
constexpr std::size_t kGraphicControlSize = 4;
constexpr int kTransparencyFlag = 0x01;
constexpr int kColourTableFlag = 0x80;
constexpr int kInterlacedFlag = 0x40;
constexpr int kColourCountBits = 0x07;
constexpr int kMaxCodeBits = CodeReader::kMaxCodeBits;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr int kMaxMinimumCodeSize = kMaxCodeBits - 1;

int wordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
  return bytes[index] | bytes[index + 1] << 8;
}

bool takeExactly(ByteInput& input, std::span<std::uint8_t> into) {
  return input.take(into) == into.size();
}

void skipSubBlocks(ByteInput& input) {
  for (int size = input.next(); size > 0; size = input.next()) {
    input.skip(static_cast<std::size_t>(size));
  }
}

struct ImageHeader {
  std::vector<PictureColour> colourTable;
  int transparentIndex = -1;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int minimumCodeSize = 0;
};

PictureResult damaged(std::string_view problem) {
  return {PictureOutcome::kDamaged, std::string(problem)};
}

bool readColourTable(ByteInput& input, int flags, std::vector<PictureColour>& table) {
  const std::size_t count = std::size_t{2} << (flags & kColourCountBits);
  std::vector<std::uint8_t> bytes(3 * count);
  if (!takeExactly(input, bytes)) return false;
  table.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    table[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return true;
}

void readGraphicControl(ByteInput& input, ImageHeader& header) {
  const int size = input.next();
  if (size == static_cast<int>(kGraphicControlSize)) {
    std::array<std::uint8_t, kGraphicControlSize> block{};
    if (takeExactly(input, block)) {
      header.transparentIndex = (block[0] & kTransparencyFlag) != 0 ? block[3] : -1;
    }
  } else if (size > 0) {
    input.skip(static_cast<std::size_t>(size));
  }
  if (size > 0) skipSubBlocks(input);
}

// Extensions up to the first image; the last graphic control before it gives the transparency.
PictureResult skipToImage(ByteInput& input, ImageHeader& header) {
  for (;;) {
    const int kind = input.next();
    if (kind == kImageSeparator) return {};
    if (kind != kExtensionIntroducer) return damaged("the file holds no image");
    const int label = input.next();
    if (label == kGraphicControlLabel) {
      readGraphicControl(input, header);
    } else {
      skipSubBlocks(input);
    }
  }
}

PictureResult readHeader(ByteInput& input, ImageHeader& header) {
  std::array<std::uint8_t, kSignatureSize> signature{};
  const std::string_view text(reinterpret_cast<const char*>(signature.data()), signature.size());
  if (!takeExactly(input, signature) ||
      std::find(kSignatures.begin(), kSignatures.end(), text) == kSignatures.end()) {
    return {PictureOutcome::kNotRecognised, {}};
  }
  std::array<std::uint8_t, kScreenDescriptorSize> screen{};
  if (!takeExactly(input, screen)) return damaged("the file ends in its header");
  if ((screen[4] & kColourTableFlag) != 0 && !readColourTable(input, screen[4], header.colourTable))
    return damaged("the file ends in its colour table");
  if (PictureResult found = skipToImage(input, header); found.outcome != PictureOutcome::kDecoded)
    return found;
  std::array<std::uint8_t, kImageDescriptorSize> image{};
  if (!takeExactly(input, image)) return damaged("the file ends in the image's header");
  header.width = wordAt(image, 4);
  header.height = wordAt(image, 6);
  const int flags = image[8];
  header.interlaced = (flags & kInterlacedFlag) != 0;
  if ((flags & kColourTableFlag) != 0 && !readColourTable(input, flags, header.colourTable))
    return damaged("the file ends in the image's colour table");
  header.minimumCodeSize = input.next();
  if (header.minimumCodeSize < 1 || header.minimumCodeSize > kMaxMinimumCodeSize)
    return damaged("the image's code size is not valid");
  if (header.width == 0 || header.height == 0) return damaged("the image is empty");
  return {};
}

struct Pass {
  int firstRow;
  int step;
};
constexpr std::array<Pass, 1> kSequentialPasses{{{0, 1}}};
constexpr std::array<Pass, 4> kInterlacedPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Whole rows in file order; the window's part of each of its rows goes to the sink.
class Rows {
 public:
  Rows(const ImageHeader& header, const PictureWindow& window, PictureSink& sink)
      : sink_(sink),
        window_(window),
        passes_(header.interlaced ? std::span<const Pass>(kInterlacedPasses)
                                  : std::span<const Pass>(kSequentialPasses)),
        height_(header.height),
        firstColumn_(static_cast<std::size_t>(std::min(window.left, header.width))),
        columns_(static_cast<std::size_t>(windowColumnsOnPicture(window, header.width))),
        wanted_(windowRowsOnPicture(window, header.height)),
        row_(static_cast<std::size_t>(header.width)),
        rowWanted_(wanted(0)) {}

  bool done() const { return wanted_ == 0; }

  void put(std::uint8_t pixel) {
    row_[x_++] = pixel;
    if (x_ == row_.size()) nextRow();
  }

  // Whether count pixels from here can only be counted: the row is none of the window's, and
  // they end inside it.
  bool skippable(std::size_t count) const { return !rowWanted_ && x_ + count < row_.size(); }
  void skip(std::size_t count) { x_ += count; }

 private:
  bool wanted(int y) const {
    return y >= window_.top && y < window_.top + window_.height && y < height_;
  }

  void nextRow() {
    if (rowWanted_) {
      sink_.row(y_, std::span(row_).subspan(firstColumn_, columns_));
      --wanted_;
    }
    sink_.working();
    x_ = 0;
    y_ += passes_[pass_].step;
    while (y_ >= height_ && pass_ + 1 < passes_.size()) y_ = passes_[++pass_].firstRow;
    rowWanted_ = wanted(y_);
  }

  PictureSink& sink_;
  const PictureWindow window_;
  std::span<const Pass> passes_;
  std::size_t pass_ = 0;
  const int height_;
  const std::size_t firstColumn_;
  const std::size_t columns_;
  int wanted_;
  std::vector<std::uint8_t> row_;
  std::size_t x_ = 0;
  int y_ = 0;
  bool rowWanted_;
};

// The LZW code stream, string by string into the rows, until the window is complete.
class Lzw {
 public:
  Lzw(int minimumCodeSize, Rows& rows)
      : clearCode_(1 << minimumCodeSize), endCode_(clearCode_ + 1), rows_(rows) {
    for (int code = 0; code < clearCode_; ++code) {
      suffix_[code] = static_cast<std::uint8_t>(code);
      first_[code] = static_cast<std::uint8_t>(code);
      length_[code] = 1;
    }
    clear(minimumCodeSize + 1);
  }

  // False when the stream ends, or meets a corrupt code, before the window is complete.
  bool decode(CodeReader& codes) {
    CodeBits bits;
    while (!rows_.done()) {
      if (bits.count < codeSize_) {
        bits = codes.refill(bits);
        if (bits.count < codeSize_) return false;
      }
      const int code = static_cast<int>(bits.word & ((std::uint64_t{1} << codeSize_) - 1));
      bits.word >>= codeSize_;
      bits.count -= codeSize_;
      if (code == clearCode_) {
        clear(startCodeSize_);
      } else if (code == endCode_ || !take(code)) {
        return rows_.done();
      }
    }
    return true;
  }

 private:
  void clear(int codeSize) {
    startCodeSize_ = codeSize;
    codeSize_ = codeSize;
    nextCode_ = endCode_ + 1;
    previous_ = -1;
  }

  // Writes the code's string and adds the previous string plus its first pixel.
  bool take(int code) {
    if (previous_ < 0) {
      if (code >= clearCode_) return false;  // no string precedes a table code
      rows_.put(static_cast<std::uint8_t>(code));
      previous_ = code;
      return true;
    }
    if (code > nextCode_) return false;
    // The code being defined by this very step is the previous string plus its own first pixel.
    const std::uint8_t first = first_[code == nextCode_ ? previous_ : code];
    if (nextCode_ < kTableSize) {
      prefix_[nextCode_] = static_cast<std::uint16_t>(previous_);
      suffix_[nextCode_] = first;
      first_[nextCode_] = first_[previous_];
      length_[nextCode_] = static_cast<std::uint16_t>(length_[previous_] + 1);
      ++nextCode_;
      if (nextCode_ == 1 << codeSize_ && codeSize_ < kMaxCodeBits) ++codeSize_;
    }
    if (rows_.skippable(length_[code])) {
      rows_.skip(length_[code]);
    } else {
      writeString(code);
    }
    previous_ = code;
    return true;
  }

  void writeString(int code) {
    std::size_t depth = 0;
    for (; code > endCode_; code = prefix_[code]) stack_[depth++] = suffix_[code];
    rows_.put(suffix_[code]);
    while (depth > 0 && !rows_.done()) rows_.put(stack_[--depth]);
  }

  const int clearCode_;
  const int endCode_;
  int startCodeSize_ = 0;
  int codeSize_ = 0;
  int nextCode_ = 0;
  int previous_ = -1;
  Rows& rows_;
  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> suffix_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::uint16_t, kTableSize> length_{};
  std::array<std::uint8_t, kTableSize> stack_{};
};

// The input's buffers and the tables, kept off the stack.
struct Decoder {
  explicit Decoder(ByteReader& reader) : bytes(reader), codes(bytes) {}
  ByteInput bytes;
  CodeReader codes;
};

}  // namespace

PictureResult decodeGifPicture(ByteReader& reader, const PictureWindow& window, PictureSink& sink) {
  const auto decoder = std::make_unique<Decoder>(reader);
  ImageHeader header;
  if (PictureResult read = readHeader(decoder->bytes, header);
      read.outcome != PictureOutcome::kDecoded)
    return read;
  sink.start({header.width, header.height, PixelFormat::kIndexed, header.colourTable,
              header.transparentIndex});
  Rows rows(header, window, sink);
  const auto lzw = std::make_unique<Lzw>(header.minimumCodeSize, rows);
  if (!lzw->decode(decoder->codes)) return damaged("the image's data is cut short or corrupt");
  return {};
}

}  // namespace qw
