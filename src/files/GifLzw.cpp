#include "files/GifLzw.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

  // Whether the next count pixels all land on the canvas, in the current row.
  bool fits(int count) const { return x_ + count <= keptColumns_; }
  std::uint8_t* cursor() { return row_.data() + x_; }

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
  std::array<std::uint8_t, kGifCanvasWidth> row_{};
};

constexpr int kMaxCodeBits = CodeReader::kMaxCodeBits;
constexpr int kTableSize = 1 << kMaxCodeBits;

// A string of the table: the code of its prefix string, its length, its last and first pixel.
// A root code (a single pixel) is its own first and last pixel.
struct TableEntry {
  std::uint16_t prefix = 0;
  std::uint16_t length = 0;
  std::uint8_t last = 0;
  std::uint8_t first = 0;
};

class LzwDecoder {
 public:
  LzwDecoder(int minimumCodeSize, RowWriter& rows)
      : clearCode_(1 << minimumCodeSize),
        endCode_(clearCode_ + 1),
        firstCode_(clearCode_ + 2),
        startCodeSize_(minimumCodeSize + 1),
        rows_(rows) {
    for (int code = 0; code < clearCode_; ++code) {
      const auto pixel = static_cast<std::uint8_t>(code);
      table_[static_cast<std::size_t>(code)] = {0, 1, pixel, pixel};
    }
    restart();
  }

  void decode(CodeReader& codes) {
    while (!rows_.done()) {
      const int code = codes.next(codeSize_);
      if (code == CodeReader::kEndOfData || code == endCode_) return;
      if (code == clearCode_) {
        restart();
      } else if (!hasPrevious_) {
        if (!putFirstCode(code)) return;
      } else if (code < clearCode_) {
        putLiteral(code);
      } else if (!putTableCode(code)) {
        return;
      }
    }
  }

 private:
  void restart() {
    nextCode_ = firstCode_;
    codeSize_ = startCodeSize_;
    maxCode_ = (1 << codeSize_) - 1;
    hasPrevious_ = false;
  }

  // After a clear code (or at the start) no string precedes: only a single pixel can follow.
  bool putFirstCode(int code) {
    if (code >= clearCode_) return false;
    putString(code);
    lastCode_ = code;
    hasPrevious_ = true;
    return true;
  }

  // The commonest code in noisy pictures gets its own short way.
  void putLiteral(int code) {
    if (rows_.fits(1)) {
      *rows_.cursor() = static_cast<std::uint8_t>(code);
      rows_.advance(1);
    } else {
      putString(code);
    }
    addCode(static_cast<std::uint8_t>(code));
    lastCode_ = code;
  }

  // False for a corrupt code: one the table does not hold yet. The code being defined by this
  // very step is the previous string plus its own first pixel, so it is added before it is put.
  bool putTableCode(int code) {
    if (code > nextCode_) return false;
    if (code == nextCode_) {
      addCode(entry(lastCode_).first);
      putString(code);
    } else {
      putString(code);
      addCode(entry(code).first);
    }
    lastCode_ = code;
    return true;
  }

  // A string is written back to front, straight into the row when it fits there; otherwise run
  // by run, writing only the pixels that are kept.
  void putString(int code) {
    const int length = entry(code).length;
    if (rows_.fits(length)) {
      writePixels(code, length, length, rows_.cursor());
      rows_.advance(length);
      return;
    }
    for (int done = 0; done < length && !rows_.done();) {
      const RowWriter::Run run = rows_.nextRun(length - done);
      if (run.kept > 0) writePixels(code, length - done, run.kept, rows_.cursor());
      rows_.advance(run.count);
      done += run.count;
    }
  }

  // The first count pixels of the string's last length pixels.
  void writePixels(int code, int length, int count, std::uint8_t* out) const {
    int current = code;
    for (int skipped = length - count; skipped > 0; --skipped) {
      current = entry(current).prefix;
    }
    for (int i = count - 1; i > 0; --i) {
      const TableEntry& at = entry(current);
      out[i] = at.last;
      current = at.prefix;
    }
    out[0] = entry(current).last;
  }

  // A full table stays as it is until the next clear code.
  void addCode(std::uint8_t firstPixelOfCode) {
    if (nextCode_ >= kTableSize) return;
    const TableEntry& previous = entry(lastCode_);
    table_[static_cast<std::size_t>(nextCode_)] = {static_cast<std::uint16_t>(lastCode_),
                                                   static_cast<std::uint16_t>(previous.length + 1),
                                                   firstPixelOfCode, previous.first};
    ++nextCode_;
    if (nextCode_ > maxCode_ && codeSize_ < kMaxCodeBits) {
      ++codeSize_;
      maxCode_ = 2 * maxCode_ + 1;
    }
  }

  const TableEntry& entry(int code) const { return table_[static_cast<std::size_t>(code)]; }

  const int clearCode_;
  const int endCode_;
  const int firstCode_;
  const int startCodeSize_;
  RowWriter& rows_;
  std::array<TableEntry, kTableSize> table_{};
  int nextCode_ = 0;
  int codeSize_ = 0;
  int maxCode_ = 0;
  int lastCode_ = 0;
  bool hasPrevious_ = false;
};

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
