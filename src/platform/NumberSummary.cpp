#include "platform/NumberSummary.h"

#include <algorithm>

namespace qw {
namespace {

// The exact decimal value of a point halfway between two floats has about 110 significant
// digits at most, so 800 kept digits and a mark for the rest round as the whole number would.
constexpr std::size_t kKeptDigits = 800;
// Far beyond any float either way; the reader tells overflow from zero by the sign alone.
constexpr long long kLargestExponent = 10'000'000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isExponentMark(char c) {
  return c == 'e' || c == 'E';
}

}  // namespace

void NumberSummary::take(char c) {
  switch (part_) {
    case Part::kStart:
      part_ = Part::kInteger;
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        return;
      }
      take(c);
      return;
    case Part::kInteger:
      if (isDigit(c)) {
        takeIntegerDigit(c);
      } else if (c == '.') {
        part_ = Part::kFraction;
      } else {
        part_ = isExponentMark(c) ? Part::kExponentMark : Part::kDone;
      }
      return;
    case Part::kFraction:
      if (isDigit(c)) {
        takeFractionDigit(c);
      } else {
        part_ = isExponentMark(c) ? Part::kExponentMark : Part::kDone;
      }
      return;
    case Part::kExponentMark:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        part_ = Part::kExponentSign;
        return;
      }
      [[fallthrough]];
    case Part::kExponentSign:
    case Part::kExponent:
      if (isDigit(c)) {
        takeExponentDigit(c);
      } else {
        part_ = Part::kDone;
      }
      return;
    case Part::kDone:
      return;
  }
}

void NumberSummary::takeIntegerDigit(char digit) {
  anyDigit_ = true;
  if (digits_.empty() && digit == '0') return;
  if (digits_.size() < kKeptDigits) {
    digits_ += digit;
  } else {
    ++scale_;
    dropped_ = dropped_ || digit != '0';
  }
}

void NumberSummary::takeFractionDigit(char digit) {
  anyDigit_ = true;
  if (digits_.empty() && digit == '0') {
    --scale_;
  } else if (digits_.size() < kKeptDigits) {
    digits_ += digit;
    --scale_;
  } else {
    dropped_ = dropped_ || digit != '0';
  }
}

void NumberSummary::takeExponentDigit(char digit) {
  part_ = Part::kExponent;
  exponentGiven_ = true;
  exponent_ = std::min(exponent_ * 10 + (digit - '0'), kLargestExponent);
}

std::string NumberSummary::text() const {
  if (!anyDigit_) return "";
  if (digits_.empty()) return "0";
  // A dropped digit stands as a last 1: above every number of the kept digits, below the next.
  const std::string mantissa = dropped_ ? digits_ + "1" : digits_;
  long long power = dropped_ ? scale_ - 1 : scale_;
  if (exponentGiven_) power += exponentNegative_ ? -exponent_ : exponent_;
  power = std::clamp(power, -kLargestExponent, kLargestExponent);
  return (negative_ ? "-" : "") + mantissa + "e" + std::to_string(power);
}

}  // namespace qw
