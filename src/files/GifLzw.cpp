#include "files/GifLzw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace qw {
namespace {

struct Pass {
  int firstRow;
  int step;
};
constexpr std::array<Pass, 1> kSequentialPasses{{{0, 1}}};
constexpr std::array<Pass, 4> kInterlacedPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

// The image's pixels in file order, gathered row by row and handed to the sink. Positions count
// within the current row from 0; only the columns on the canvas are kept, and a row off the
// canvas keeps none, so pixels that cannot reach it are counted, never written.
class RowWriter {
 public:
  RowWriter(const GifImageLayout& layout, GifSink& sink)
      : sink_(sink),
        passes_(layout.interlaced ? std::span<const Pass>(kInterlacedPasses)
                                  : std::span<const Pass>(kSequentialPasses)),
        left_(layout.left),
        top_(layout.top),
        width_(layout.width),
        bottom_(layout.top + layout.height),
        canvasColumns_(std::clamp(kGifCanvasWidth - layout.left, 0, layout.width)),
        y_(layout.top) {
    enterRow(layout.width == 0 || layout.height == 0);
  }

  // True once no pixel still to come lands on the canvas.
  bool done() const { return done_; }

  std::uint8_t* row() { return row_.data(); }
  std::uint8_t* cursor() { return row_.data() + x_; }

  // Where the current row stands, for a caller that moves along it on its own while the row
  // does not end: pixels before writeEnd are written straight into the row, and pixels from
  // keptEnd up to skipEnd are only counted.
  struct Position {
    int x;
    int writeEnd;
    int keptEnd;
    int skipEnd;
  };
  Position position() const {
    return {x_, std::min(keptColumns_, width_ - 1), keptColumns_, width_ - 1};
  }
  void setX(int x) { x_ = x; }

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

  // Hands over a row the stream left unfinished.
  void finish() {
    if (x_ > 0 && keptColumns_ > 0) {
      sink_.pixels(left_, y_,
                   std::span(row_.data(), static_cast<std::size_t>(std::min(x_, keptColumns_))));
    }
  }

 private:
  void nextRow() {
    if (keptColumns_ > 0)
      sink_.pixels(left_, y_, std::span(row_.data(), static_cast<std::size_t>(keptColumns_)));
    x_ = 0;
    y_ += passes_[pass_].step;
    while (y_ >= bottom_ && pass_ + 1 < passes_.size()) {
      ++pass_;
      y_ = top_ + passes_[pass_].firstRow;
    }
    enterRow(y_ >= bottom_);
  }

  // Only the last pass runs down the canvas for good; earlier ones start again near the top.
  void enterRow(bool imageComplete) {
    const bool lastPass = pass_ + 1 == passes_.size();
    done_ = imageComplete || (lastPass && y_ >= kGifCanvasHeight);
    keptColumns_ = !done_ && y_ < kGifCanvasHeight ? canvasColumns_ : 0;
  }

  GifSink& sink_;
  std::span<const Pass> passes_;
  std::size_t pass_ = 0;
  const int left_;
  const int top_;
  const int width_;
  const int bottom_;
  const int canvasColumns_;  // the image's columns that lie on the canvas
  int keptColumns_ = 0;      // those of the current row
  int x_ = 0;
  int y_;
  bool done_ = false;
  // Room for the overrun of a string's last 8-byte store.
  std::array<std::uint8_t, kGifCanvasWidth + 8> row_{};
};

constexpr int kMaxCodeBits = CodeReader::kMaxCodeBits;
constexpr int kTableSize = 1 << kMaxCodeBits;

constexpr int kChunkPixels = 8;

// A string of the table as a chain of 8-pixel chunks: the string's last pixels (1 to 8 of them,
// so that every chunk before them is full) in one word, and the code of the string that comes
// before those pixels. Writing a string is then one 8-byte store a chunk, back to front; the
// last store runs up to 7 bytes past the string's end, into pixels the next strings write.
struct TableEntry {
  std::uint64_t tail = 0;  // pixel k of the tail in bits 8k to 8k + 7
  std::uint16_t before = 0;
  std::uint16_t length = 0;
  std::uint8_t tailLength = 0;
  std::uint8_t first = 0;

  static constexpr TableEntry root(std::uint8_t pixel) { return {pixel, 0, 1, 1, pixel}; }
};

// The 8 pixels of a chunk, the first at out[0].
void storeChunk(std::uint8_t* out, std::uint64_t chunk) {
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
  [[gnu::noinline]] void putString(const TableEntry& string);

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
  bool hasPrevious = false;
  RowWriter::Position at = rows_.position();

  // The previous string plus the given pixel; a full table stays as it is.
  const auto addCode = [&](std::uint8_t pixel) {
    if (nextCode >= kTableSize) return;
    const TableEntry& previous = table[previousCode];
    const auto length = static_cast<std::uint16_t>(previous.length + 1);
    table[nextCode] =
        previous.tailLength == kChunkPixels
            ? TableEntry{pixel, static_cast<std::uint16_t>(previousCode), length, 1, previous.first}
            : TableEntry{previous.tail | std::uint64_t{pixel} << (8 * previous.tailLength),
                         previous.before, length,
                         static_cast<std::uint8_t>(previous.tailLength + 1), previous.first};
    if (++nextCode >= codeLimit && codeSize < kMaxCodeBits) {
      ++codeSize;
      codeLimit <<= 1;
    }
  };

  if (rows_.done()) return;
  for (;;) {
    if (bitCount < codeSize) {
      const CodeBits refilled = codes.refill({bitWord, bitCount});
      bitWord = refilled.word;
      bitCount = refilled.count;
      if (bitCount < codeSize) break;
    }
    const int code = static_cast<int>(bitWord & static_cast<std::uint64_t>(codeLimit - 1));
    bitWord >>= codeSize;
    bitCount -= codeSize;

    if (code < clearCode_) {
      const auto pixel = static_cast<std::uint8_t>(code);
      if (hasPrevious) addCode(pixel);
      hasPrevious = true;
      previousCode = code;
      if (at.x < at.writeEnd) {
        row[at.x++] = pixel;
        continue;
      }
    } else if (code == clearCode_) {
      nextCode = firstCode_;
      codeSize = startCodeSize_;
      codeLimit = 1 << codeSize;
      hasPrevious = false;
      continue;
    } else if (code == endCode_ || !hasPrevious || code > nextCode) {
      break;
    } else {
      // The code being defined by this very step is the previous string plus its own first
      // pixel.
      addCode(code == nextCode ? table[previousCode].first : table[code].first);
      previousCode = code;
      const TableEntry& string = table[code];
      if (at.x + string.length <= at.writeEnd) {
        writeString(string, row + at.x);
        at.x += string.length;
        continue;
      }
    }
    const int length = table[previousCode].length;
    if (at.x >= at.keptEnd && at.x + length <= at.skipEnd) {
      at.x += length;
      continue;
    }
    rows_.setX(at.x);
    putString(table[previousCode]);
    if (rows_.done()) return;
    at = rows_.position();
  }
  rows_.setX(at.x);
}

void LzwDecoder::writeString(const TableEntry& string, std::uint8_t* out) const {
  int at = string.length - string.tailLength;
  storeChunk(out + at, string.tail);
  for (const TableEntry* chunk = &string; at > 0;) {
    chunk = &table_[chunk->before];
    at -= kChunkPixels;
    storeChunk(out + at, chunk->tail);
  }
}

// Run by run over row ends, copying only the pixels that are kept.
void LzwDecoder::putString(const TableEntry& string) {
  bool written = false;
  for (int done = 0; done < string.length && !rows_.done();) {
    const RowWriter::Run run = rows_.nextRun(string.length - done);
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

void decodeImage(CodeReader& codes, const GifImageLayout& layout, GifSink& sink) {
  const auto decoder = std::make_unique<ImageDecoder>(layout, sink);
  decoder->lzw.decode(codes);
  decoder->rows.finish();
}

}  // namespace qw
