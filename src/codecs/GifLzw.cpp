#include "codecs/GifLzw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace qw {
namespace {

// Strings are written in chunks of this many pixels (see TableEntry).
constexpr int kChunkPixels = 4;

struct Pass {
  int firstRow;
  int step;
};
constexpr std::array<Pass, 1> kSequentialPasses{{{0, 1}}};
constexpr std::array<Pass, 4> kInterlacedPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// The image's pixels in file order, gathered row by row and handed to the sink. Positions count
// within the current row from 0; only the columns up to the window's right edge are kept, and a
// row outside the window keeps none, so pixels that cannot reach it are counted, never written.
class RowWriter {
 public:
  RowWriter(const GifImageLayout& layout, GifSink& sink)
      : sink_(sink),
        passes_(layout.interlaced ? std::span<const Pass>(kInterlacedPasses)
                                  : std::span<const Pass>(kSequentialPasses)),
        width_(layout.width),
        height_(layout.height),
        firstColumn_(std::clamp(layout.window.left - layout.left, 0, layout.width)),
        columnEnd_(std::clamp(layout.window.left + layout.window.width - layout.left, firstColumn_,
                              layout.width)),
        firstRow_(std::clamp(layout.window.top - layout.top, 0, layout.height)),
        rowEnd_(std::clamp(layout.window.top + layout.window.height - layout.top, firstRow_,
                           layout.height)),
        runX_(layout.left + firstColumn_),
        top_(layout.top),
        unfinishedRow_(layout.unfinishedRow),
        rowsLeft_(columnEnd_ > firstColumn_ ? rowEnd_ - firstRow_ : 0),
        row_(static_cast<std::size_t>(columnEnd_ + kChunkPixels)) {
    enterRow();
  }

  // True once no pixel still to come lands in the window.
  bool done() const { return rowsLeft_ == 0; }

  std::uint8_t* row() { return row_.data(); }
  std::uint8_t* cursor() { return row_.data() + x_; }

  // Where the current row stands, for a caller that moves along it on its own while the row
  // does not end: pixels before writeEnd are written straight into the row.
  struct Position {
    int x;
    int writeEnd;
  };
  Position position() const { return {x_, std::min(keptColumns_, width_ - 1)}; }
  void setX(int x) { x_ = x; }
  // Whether count pixels from x can only be counted: none is kept, and the row does not end.
  bool skippable(int x, int count) const { return x >= keptColumns_ && x + count < width_; }

  // The next run within the current row: how many pixels, and how many of those (from its
  // start) are kept.
  struct Run {
    int count;
    int kept;
  };
  Run nextRun(int wanted) const {
    const int count = std::min(wanted, width_ - x_);
    return {count, std::clamp(keptColumns_ - x_, 0, count)};
  }

  // Moves past count pixels of the current row, at most up to its end.
  void advance(int count) {
    x_ += count;
    if (x_ == width_) nextRow();
  }

  // Hands over a row the stream left unfinished, when the layout asks for it.
  void finish() {
    const int end = std::min(x_, keptColumns_);
    if (unfinishedRow_ && end > firstColumn_) handOver(end);
  }

 private:
  void handOver(int end) {
    sink_.pixels(
        runX_, top_ + y_,
        std::span(row_.data() + firstColumn_, static_cast<std::size_t>(end - firstColumn_)));
  }

  void nextRow() {
    if (keptColumns_ > 0) {
      handOver(columnEnd_);
      --rowsLeft_;
    }
    sink_.working();
    x_ = 0;
    y_ += passes_[pass_].step;
    while (y_ >= height_ && pass_ + 1 < passes_.size()) {
      ++pass_;
      y_ = passes_[pass_].firstRow;
    }
    enterRow();
  }

  void enterRow() {
    const bool wanted = !done() && y_ >= firstRow_ && y_ < rowEnd_;
    keptColumns_ = wanted ? columnEnd_ : 0;
  }

  GifSink& sink_;
  std::span<const Pass> passes_;
  std::size_t pass_ = 0;
  const int width_;
  const int height_;
  const int firstColumn_;  // the image's columns in the window
  const int columnEnd_;
  const int firstRow_;  // and its rows
  const int rowEnd_;
  const int runX_;  // where a row's kept part starts in the window's coordinates
  const int top_;
  const bool unfinishedRow_;
  int rowsLeft_;         // the window's rows still to come
  int keptColumns_ = 0;  // the columns written of the current row, from 0
  int x_ = 0;
  int y_ = 0;  // the image's row
  // Room for the overrun of a string's last chunk.
  std::vector<std::uint8_t> row_;
};

constexpr int kMaxCodeBits = CodeReader::kMaxCodeBits;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr int kStreamEnd = kTableSize + 1;  // above every code and every next free slot

// A string of the table as a chain of 4-pixel chunks, packed in one word: the string's last
// pixels (1 to 4 of them, so that every chunk before them is full), the code of the string
// that comes before those pixels, the string's length and its first pixel. Writing a string is
// then one 4-byte store a chunk, back to front; the last store runs up to 3 bytes past the
// string's end, into pixels the next strings write.
class TableEntry {
 public:
  constexpr TableEntry() = default;
  static constexpr TableEntry root(std::uint8_t pixel) { return {pixel, 0, 1, pixel}; }

  // The string of this entry's code followed by the pixel.
  constexpr TableEntry extended(int code, std::uint8_t pixel) const {
    // A tail of 1 to 3 pixels takes the pixel in place: one more length, one more byte.
    const int used = length() % kChunkPixels;
    if (used == 0) return {pixel, code, length() + 1, first()};
    return TableEntry((bits_ + kOneLength) | std::uint64_t{pixel} << (8 * used));
  }

  constexpr std::uint32_t tail() const { return static_cast<std::uint32_t>(bits_); }
  constexpr int before() const { return static_cast<int>(bits_ >> kBeforeAt & kCodeMask); }
  constexpr int length() const { return static_cast<int>(bits_ >> kLengthAt & kCodeMask); }
  constexpr std::uint8_t first() const { return static_cast<std::uint8_t>(bits_ >> kFirstAt); }
  constexpr int tailLength() const {
    return static_cast<int>((static_cast<unsigned>(length()) - 1) % kChunkPixels) + 1;
  }

 private:
  // Codes and lengths take 12 bits: a string is shorter than the table.
  static constexpr int kBeforeAt = 32;
  static constexpr int kLengthAt = 44;
  static constexpr int kFirstAt = 56;
  static constexpr std::uint64_t kCodeMask = 0xFFF;
  static constexpr std::uint64_t kOneLength = std::uint64_t{1} << kLengthAt;

  constexpr explicit TableEntry(std::uint64_t bits) : bits_(bits) {}

  constexpr TableEntry(std::uint32_t tail, int before, int length, std::uint8_t first)
      : bits_(tail | static_cast<std::uint64_t>(before) << kBeforeAt |
              static_cast<std::uint64_t>(length) << kLengthAt | std::uint64_t{first} << kFirstAt) {}

  std::uint64_t bits_ = 0;  // pixel k of the tail in bits 8k to 8k + 7
};
static_assert(kTableSize <= 4096, "codes and lengths fit 12 bits");

// The 4 pixels of a chunk, the first at out[0].
void storeChunk(std::uint8_t* out, std::uint32_t chunk) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &chunk, sizeof chunk);
  } else {
    for (int k = 0; k < kChunkPixels; ++k) out[k] = static_cast<std::uint8_t>(chunk >> (8 * k));
  }
}

// The decoding loop keeps its whole state in locals: every pixel is a byte store, which as far as
// the compiler knows could change any member, so members would be reloaded after each one.
class LzwDecoder {
 public:
  LzwDecoder(int minimumCodeSize, RowWriter& rows)
      : clearCode_(1 << minimumCodeSize),
        endCode_(clearCode_ + 1),
        firstCode_(clearCode_ + 2),
        startCodeSize_(minimumCodeSize + 1),
        rows_(rows) {
    for (int code = 0; code < clearCode_; ++code) {
      table_[static_cast<std::size_t>(code)] = TableEntry::root(static_cast<std::uint8_t>(code));
    }
  }

  void decode(CodeReader& codes);

 private:
  void writeString(const TableEntry& string, std::uint8_t* out) const;
  // Out of line, so that the decoding loop keeps its registers.
  [[gnu::noinline]] void putString(TableEntry string);

  const int clearCode_;
  const int endCode_;
  const int firstCode_;
  const int startCodeSize_;
  RowWriter& rows_;
  std::array<TableEntry, kTableSize> table_{};
  // One string written whole, with room for the last store's overrun.
  std::array<std::uint8_t, kTableSize + kChunkPixels> scratch_{};
};

// Draws until the end code, the end of the stream, a corrupt code or the writer's end. A code
// above the next free slot is corrupt, and so is a table code right after a clear code, when
// no string precedes it. Strings that neither end the row nor cross the canvas's edge are
// written straight into the row, or only counted off the canvas; the rest go run by run
// through putString.
void LzwDecoder::decode(CodeReader& codes) {
  TableEntry* const table = table_.data();
  std::uint8_t* const row = rows_.row();
  // The bit buffer as two plain locals, which the compiler keeps in registers.
  std::uint64_t bitWord = 0;
  int bitCount = 0;
  int codeSize = startCodeSize_;
  int codeLimit = 1 << codeSize;  // the first code that needs one more bit
  int nextCode = firstCode_;
  int previousCode = 0;
  RowWriter::Position at = rows_.position();

  // The next code, or kStreamEnd.
  const auto readCode = [&] {
    if (bitCount < codeSize) {
      const CodeBits refilled = codes.refill({bitWord, bitCount});
      bitWord = refilled.word;
      bitCount = refilled.count;
      if (bitCount < codeSize) return kStreamEnd;
    }
    const int code = static_cast<int>(bitWord & static_cast<std::uint64_t>(codeLimit - 1));
    bitWord >>= codeSize;
    bitCount -= codeSize;
    return code;
  };
  // The previous string plus the given pixel; a full table stays as it is.
  const auto addCode = [&](std::uint8_t pixel) {
    if (nextCode >= kTableSize) return;
    table[nextCode] = table[previousCode].extended(previousCode, pixel);
    if (++nextCode >= codeLimit && codeSize < kMaxCodeBits) {
      ++codeSize;
      codeLimit <<= 1;
    }
  };
  // A string that ends the row, crosses the canvas's edge or lies off it; false once the
  // writer is done.
  const auto putElsewhere = [&](const TableEntry& string) {
    if (rows_.skippable(at.x, string.length())) {
      at.x += string.length();
      return true;
    }
    rows_.setX(at.x);
    putString(string);
    at = rows_.position();
    return !rows_.done();
  };

  if (rows_.done()) return;
  int code = readCode();
  for (;;) {
    if (code == clearCode_) {
      nextCode = firstCode_;
      codeSize = startCodeSize_;
      codeLimit = 1 << codeSize;
      code = readCode();
      continue;
    }
    // The first code and the one after a clear code have no string before them.
    if (code > clearCode_) break;
    previousCode = code;
    if (at.x < at.writeEnd) {
      row[at.x++] = static_cast<std::uint8_t>(code);
    } else if (!putElsewhere(table[code])) {
      return;
    }
    // Every code from here adds a string.
    for (code = readCode();; code = readCode()) {
      if (code < clearCode_) {
        const auto pixel = static_cast<std::uint8_t>(code);
        addCode(pixel);
        previousCode = code;
        if (at.x < at.writeEnd) {
          row[at.x++] = pixel;
          continue;
        }
      } else if (code == clearCode_ || code == endCode_ || code > nextCode) {
        break;
      } else {
        // The code being defined by this very step is the previous string plus its own first
        // pixel.
        addCode(table[code == nextCode ? previousCode : code].first());
        previousCode = code;
        const TableEntry string = table[code];
        if (at.x + string.length() <= at.writeEnd) {
          writeString(string, row + at.x);
          at.x += string.length();
          continue;
        }
      }
      if (!putElsewhere(table[code])) return;
    }
    if (code != clearCode_) break;
  }
  rows_.setX(at.x);
}

void LzwDecoder::writeString(const TableEntry& string, std::uint8_t* out) const {
  int at = string.length() - string.tailLength();
  storeChunk(out + at, string.tail());
  for (const TableEntry* chunk = &string; at > 0;) {
    chunk = &table_[static_cast<std::size_t>(chunk->before())];
    at -= kChunkPixels;
    storeChunk(out + at, chunk->tail());
  }
}

// Run by run over row ends, copying only the pixels that are kept.
void LzwDecoder::putString(TableEntry string) {
  bool written = false;
  for (int done = 0; done < string.length() && !rows_.done();) {
    const RowWriter::Run run = rows_.nextRun(string.length() - done);
    if (run.kept > 0) {
      if (!written) writeString(string, scratch_.data());
      written = true;
      std::memcpy(rows_.cursor(), scratch_.data() + done, static_cast<std::size_t>(run.kept));
    }
    rows_.advance(run.count);
    done += run.count;
  }
}

// The decoder's tables and row, kept off the stack.
struct ImageDecoder {
  ImageDecoder(const GifImageLayout& layout, GifSink& sink)
      : rows(layout, sink), lzw(layout.minimumCodeSize, rows) {}
  RowWriter rows;
  LzwDecoder lzw;
};

}  // namespace

bool decodeImage(CodeReader& codes, const GifImageLayout& layout, GifSink& sink) {
  const auto decoder = std::make_unique<ImageDecoder>(layout, sink);
  decoder->lzw.decode(codes);
  decoder->rows.finish();
  return decoder->rows.done();
}

}  // namespace qw
