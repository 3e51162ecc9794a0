#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qw {

// Where a FieldReader takes its bytes: fills the span with the next bytes and says how many it
// gave, 0 only at the end.
using ByteSource = std::function<std::size_t(std::span<char>)>;

// Reads the number fields of a tile file, or raw bytes, from a source taken a chunk at a time,
// so only what is asked for is read, whatever the size of the rest. A number field ends at a
// comma, blank, carriage return or line feed; one separator after it (a comma, or a line end:
// CR, CR LF or LF) is consumed with it, when the next read comes.
class FieldReader {
 public:
  explicit FieldReader(ByteSource source);

  // Passes over a UTF-8 byte-order mark, which editors put at the start of a text file; called
  // before the first read.
  void skipByteOrderMark();

  // 62 when nothing is left to read; 6 (Overflow) for a field longer than any float's text,
  // found before the rest of it is read.
  double readNumber();
  std::string readBytes(std::size_t count);
  // Drops up to count of the bytes read ahead; how many of count are left to skip in the source.
  std::uint64_t dropReadAhead(std::uint64_t count);

 private:
  static constexpr int kEnd = -1;
  int peek();
  void fillAtLeast(std::size_t count);
  void advance() { ++position_; }
  bool nextIs(char byte) { return peek() == static_cast<unsigned char>(byte); }
  void skipBlanks();
  void skipLeadingBlanksAndLineFeeds();
  std::string takeField();
  void skipPendingSeparator();

  ByteSource source_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool separatorPending_ = false;
};

}  // namespace qw
