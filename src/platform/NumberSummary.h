#pragma once

#include <string>

namespace qw {

// A number field taken a character at a time in bounded memory, for a field too long to keep
// whole: text() is a short number text whose leading numeric part reads as the same float as the
// field's. It keeps the first significant digits, enough to round any float exactly, and
// whether a non-zero digit came after them, and counts the rest as powers of ten.
class NumberSummary {
 public:
  void take(char c);
  std::string text() const;

 private:
  enum class Part { kStart, kInteger, kFraction, kExponentMark, kExponentSign, kExponent, kDone };
  void takeIntegerDigit(char digit);
  void takeFractionDigit(char digit);
  void takeExponentDigit(char digit);

  Part part_ = Part::kStart;
  bool negative_ = false;
  bool anyDigit_ = false;
  std::string digits_;    // significant: no leading zeros
  bool dropped_ = false;  // a non-zero digit beyond those kept
  long long scale_ = 0;   // the value is digits_ times ten to this, before the exponent
  bool exponentNegative_ = false;
  bool exponentGiven_ = false;
  long long exponent_ = 0;
};

}  // namespace qw
