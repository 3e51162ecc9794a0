#include "files/GifReader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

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
constexpr int kBytesPerColour = 3;
constexpr int kComponentShift = 2;  // 8-bit colour-map components to the 6-bit palette

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// Larger sizes would put the clear and end codes outside the table.
constexpr int kMaxMinimumCodeSize = kMaxCodeBits - 1;
constexpr int kEndOfData = -1;

constexpr std::string_view kNotGif87a = "Not a GIF87a file.";
constexpr std::string_view kBadScreenDescriptor = "Bad screen descriptor.";
constexpr std::string_view kUnknownBlock = "Unknown extension type.";
constexpr std::string_view kLocalColourMap = "Can't handle local colormaps.";
// For faults none of the messages names: the caller's own report says enough.
constexpr std::string_view kNoMessage = "";

// Thrown while the header is read; the message is printed once the file is closed.
struct Rejection {
  std::string_view message;
};

struct Picture {
  std::string colourMap;  // red, green, blue bytes an entry; empty without a global map
  int background = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int minimumCodeSize = 0;
};

int byteAt(std::string_view bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index]);
}

int wordAt(std::string_view bytes, std::size_t index) {
  return byteAt(bytes, index) | byteAt(bytes, index + 1) << 8;
}

// Exactly count bytes, or the file is rejected with the message: a header cut short is as
// unusable as a wrong one.
std::string take(Files& files, std::size_t count, std::string_view message) {
  std::string bytes = files.readBytes(count);
  if (bytes.size() != count) throw Rejection{message};
  return bytes;
}

void skipSubBlocks(Files& files) {
  for (;;) {
    const std::string size = files.readBytes(1);
    if (size.empty() || byteAt(size, 0) == 0) return;
    files.readBytes(static_cast<std::size_t>(byteAt(size, 0)));
  }
}

// Skips extension blocks up to the first image; anything else ends the file's usefulness.
void skipToImage(Files& files) {
  for (;;) {
    const std::string introducer = files.readBytes(1);
    if (introducer.empty()) throw Rejection{kUnknownBlock};
    const int kind = byteAt(introducer, 0);
    if (kind == kImageSeparator) return;
    if (kind != kExtensionIntroducer) throw Rejection{kUnknownBlock};
    files.readBytes(1);  // the extension's label, of no use here
    skipSubBlocks(files);
  }
}

void readImageDescriptor(Files& files, Picture& picture) {
  const std::string descriptor = take(files, kImageDescriptorSize, kNoMessage);
  picture.left = wordAt(descriptor, 0);
  picture.top = wordAt(descriptor, 2);
  picture.width = wordAt(descriptor, 4);
  picture.height = wordAt(descriptor, 6);
  const int flags = byteAt(descriptor, 8);
  if ((flags & kColourMapFlag) != 0) throw Rejection{kLocalColourMap};
  picture.interlaced = (flags & kInterlacedFlag) != 0;
  picture.minimumCodeSize = byteAt(take(files, 1, kNoMessage), 0);
  if (picture.minimumCodeSize > kMaxMinimumCodeSize) throw Rejection{kNoMessage};
}

Picture readHeader(Files& files) {
  if (take(files, kSignature.size(), kNotGif87a) != kSignature) throw Rejection{kNotGif87a};
  const std::string descriptor = take(files, kScreenDescriptorSize, kBadScreenDescriptor);
  // Width and height of the logical screen (bytes 0 to 3) play no part.
  const int flags = byteAt(descriptor, 4);
  if (byteAt(descriptor, 6) != 0) throw Rejection{kBadScreenDescriptor};
  Picture picture;
  picture.background = byteAt(descriptor, 5);
  if ((flags & kColourMapFlag) != 0) {
    const std::size_t colours = std::size_t{2} << (flags & kColourCountBits);
    picture.colourMap = take(files, kBytesPerColour * colours, kBadScreenDescriptor);
  }
  skipToImage(files);
  readImageDescriptor(files, picture);
  return picture;
}

void preparePicture(Screen& screen, const Picture& picture) {
  screen.setGraphicsMode();
  const std::string_view map = picture.colourMap;
  for (std::size_t entry = 0; entry * kBytesPerColour < map.size(); ++entry) {
    const std::size_t at = entry * kBytesPerColour;
    screen.setPaletteEntry(static_cast<int>(entry), byteAt(map, at) >> kComponentShift,
                           byteAt(map, at + 1) >> kComponentShift,
                           byteAt(map, at + 2) >> kComponentShift);
  }
  screen.fillBox(0, 0, Screen::kWidth - 1, Screen::kHeight - 1, picture.background);
}

// The bytes of the code stream, which comes in sub-blocks of up to 255 bytes. A sub-block of
// size 0 or the end of the file ends the stream.
class CodeStreamBytes {
 public:
  explicit CodeStreamBytes(Files& files) : files_(files) {}

  int next() {
    if (position_ == block_.size() && !readBlock()) return kEndOfData;
    return byteAt(block_, position_++);
  }

 private:
  bool readBlock() {
    if (ended_) return false;
    const std::string size = files_.readBytes(1);
    block_ = size.empty() ? std::string() : files_.readBytes(byteAt(size, 0));
    position_ = 0;
    ended_ = block_.empty();
    return !ended_;
  }

  Files& files_;
  std::string block_;
  std::size_t position_ = 0;
  bool ended_ = false;
};

// Codes packed least significant bit first.
class CodeReader {
 public:
  explicit CodeReader(Files& files) : bytes_(files) {}

  // The next code of the width (at most 12 bits), or kEndOfData when the stream ends in it.
  int next(int width) {
    while (bitCount_ < width) {
      const int byte = bytes_.next();
      if (byte == kEndOfData) return kEndOfData;
      bits_ |= static_cast<std::uint32_t>(byte) << bitCount_;
      bitCount_ += 8;
    }
    const int code = static_cast<int>(bits_ & ((std::uint32_t{1} << width) - 1));
    bits_ >>= width;
    bitCount_ -= width;
    return code;
  }

 private:
  CodeStreamBytes bytes_;
  std::uint32_t bits_ = 0;  // at most 19 bits: 11 left over and one new byte
  int bitCount_ = 0;
};

struct Pass {
  int firstRow;
  int step;
};
constexpr std::array<Pass, 1> kSequentialPasses{{{0, 1}}};
constexpr std::array<Pass, 4> kInterlacedPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// Where the image's next pixel goes. Pixels off the screen are dropped but still advance the
// position. A sequential image is one pass of step 1.
class PixelWriter {
 public:
  PixelWriter(Screen& screen, const Picture& picture)
      : screen_(screen),
        passes_(picture.interlaced ? std::span<const Pass>(kInterlacedPasses)
                                   : std::span<const Pass>(kSequentialPasses)),
        left_(picture.left),
        top_(picture.top),
        xEnd_(picture.left + picture.width),
        yEnd_(picture.top + picture.height),
        x_(picture.left),
        y_(picture.top) {
    complete_ = picture.width == 0 || picture.height == 0;
    updateDone();
  }

  void put(int colour) {
    if (complete_) return;
    if (x_ < Screen::kWidth && y_ < Screen::kHeight) screen_.plotPixel(x_, y_, colour);
    if (++x_ == xEnd_) nextRow();
  }

  // True once no pixel still to come belongs to the image and lands on the screen.
  bool done() const { return done_; }

 private:
  void nextRow() {
    x_ = left_;
    y_ += passes_[pass_].step;
    while (y_ >= yEnd_ && pass_ + 1 < passes_.size()) {
      ++pass_;
      y_ = top_ + passes_[pass_].firstRow;
    }
    complete_ = y_ >= yEnd_;
    updateDone();
  }

  // Only the last pass runs down the screen for good; earlier ones start again near the top.
  void updateDone() {
    const bool lastPass = pass_ + 1 == passes_.size();
    done_ = complete_ || (lastPass && y_ >= Screen::kHeight);
  }

  Screen& screen_;
  std::span<const Pass> passes_;
  std::size_t pass_ = 0;
  int left_;
  int top_;
  int xEnd_;
  int yEnd_;
  int x_;
  int y_;
  bool complete_ = false;
  bool done_ = false;
};

// A table code: the code of its prefix string and its last pixel, side by side so that one
// fetch brings both.
struct TableEntry {
  std::uint16_t prefix = 0;
  std::uint16_t suffix = 0;
};

// The LZW string table. Every code links only to an earlier one, so a string ends within
// kTableSize steps and fits the stack.
struct CodeTable {
  std::array<TableEntry, kTableSize> entries{};
  std::array<std::uint16_t, kTableSize> stack{};
};

class LzwDecoder {
 public:
  explicit LzwDecoder(int minimumCodeSize)
      : clearCode_(1 << minimumCodeSize),
        endCode_(clearCode_ + 1),
        firstCode_(clearCode_ + 2),
        startCodeSize_(minimumCodeSize + 1),
        table_(std::make_unique<CodeTable>()) {
    restart();
  }

  // Draws until the end code, the end of the stream, a corrupt code or the writer's end.
  void decode(CodeReader& codes, PixelWriter& pixels) {
    while (!pixels.done()) {
      const int code = codes.next(codeSize_);
      if (code == kEndOfData || code == endCode_) return;
      if (code == clearCode_) {
        restart();
        continue;
      }
      if (!drawCode(code, pixels)) return;
    }
  }

 private:
  void restart() {
    nextCode_ = firstCode_;
    codeSize_ = startCodeSize_;
    maxCode_ = (1 << codeSize_) - 1;
    hasPrevious_ = false;
  }

  // False for a corrupt code: one the table does not hold yet.
  bool drawCode(int code, PixelWriter& pixels) {
    if (!hasPrevious_) return drawFirstCode(code, pixels);
    if (code > nextCode_) return false;
    CodeTable& table = *table_;
    int current = code;
    std::size_t depth = 0;
    if (code == nextCode_) {  // the string being defined: the previous one plus its first pixel
      current = lastCode_;
      table.stack[depth++] = static_cast<std::uint16_t>(lastPixel_);
    }
    while (current >= firstCode_) {
      if (depth == table.stack.size()) return false;
      const TableEntry entry = table.entries[static_cast<std::size_t>(current)];
      table.stack[depth++] = entry.suffix;
      current = entry.prefix;
    }
    lastPixel_ = current;
    pixels.put(current);
    while (depth > 0) pixels.put(table.stack[--depth]);
    addCode();
    lastCode_ = code;
    return true;
  }

  // After a clear code (or at the start) there is no previous string: only a single pixel
  // can follow.
  bool drawFirstCode(int code, PixelWriter& pixels) {
    if (code >= clearCode_) return false;
    pixels.put(code);
    lastCode_ = code;
    lastPixel_ = code;
    hasPrevious_ = true;
    return true;
  }

  // A full table stays as it is until the next clear code.
  void addCode() {
    if (nextCode_ >= kTableSize) return;
    table_->entries[static_cast<std::size_t>(nextCode_)] = {static_cast<std::uint16_t>(lastCode_),
                                                            static_cast<std::uint16_t>(lastPixel_)};
    ++nextCode_;
    if (nextCode_ > maxCode_ && codeSize_ < kMaxCodeBits) {
      ++codeSize_;
      maxCode_ = 2 * maxCode_ + 1;
    }
  }

  const int clearCode_;
  const int endCode_;
  const int firstCode_;
  const int startCodeSize_;
  std::unique_ptr<CodeTable> table_;
  int nextCode_ = 0;
  int codeSize_ = 0;
  int maxCode_ = 0;
  int lastCode_ = 0;
  int lastPixel_ = 0;
  bool hasPrevious_ = false;
};

void decodeImage(Screen& screen, Files& files, const Picture& picture) {
  CodeReader codes(files);
  PixelWriter pixels(screen, picture);
  LzwDecoder(picture.minimumCodeSize).decode(codes, pixels);
}

}  // namespace

bool readGif(Screen& screen, Files& files, std::string_view name) {
  if (name.empty()) return false;
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName += ".gif";
  files.openForBytes(fileName);
  try {
    const Picture picture = readHeader(files);
    preparePicture(screen, picture);
    decodeImage(screen, files, picture);
  } catch (const Rejection& rejection) {
    files.closeAllFiles();
    if (!rejection.message.empty()) screen.printText(rejection.message, true);
    return false;
  } catch (...) {
    files.closeAllFiles();
    throw;
  }
  files.closeAllFiles();
  return true;
}

}  // namespace qw
