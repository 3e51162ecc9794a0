#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qw {

// Reads the fields of a text held in memory the way the tile files and listings are read: a
// number field ends at a comma, blank or carriage return, a text field at a comma or carriage
// return, and one separator (a comma or a line end) after a field is consumed with it.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

  double readNumber();  // 62 when nothing is left to read
  std::string readText();
  std::string readBytes(std::size_t count);
  bool atEnd() const { return position_ >= bytes_.size(); }

 private:
  bool nextIs(char byte) const { return !atEnd() && bytes_[position_] == byte; }
  void skipBlanks();
  void skipLeadingBlanksAndLineFeeds();
  std::string_view takeUntilAnyOf(std::string_view ends);
  void skipSeparator();

  std::string_view bytes_;
  std::size_t position_ = 0;
};

// The leading numeric part of a field: optional sign, digits, optional fraction, optional
// exponent. "12x" is 12 and "x" is 0; a value beyond single precision fails with 6 (Overflow).
double leadingNumber(std::string_view field);

}  // namespace qw
