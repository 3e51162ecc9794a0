#include "platform/FieldReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

#include "platform/Failure.h"

namespace qw {
namespace {

constexpr int kOverflow = 6;
constexpr char kBlank = ' ';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// The parts of a number at the start of a field, as positions into it.
struct NumberParts {
  std::size_t signEnd = 0;
  std::size_t integerEnd = 0;
  std::size_t fractionEnd = 0;  // equal to integerEnd when there is no fraction
  std::size_t end = 0;          // past the exponent, if there is one
  bool hasDigits() const { return integerEnd > signEnd || fractionEnd > integerEnd + 1; }
};

NumberParts scanNumber(std::string_view field) {
  NumberParts parts;
  if (!field.empty() && (field[0] == '+' || field[0] == '-')) parts.signEnd = 1;
  parts.integerEnd = skipDigits(field, parts.signEnd);
  parts.fractionEnd = parts.integerEnd;
  if (parts.integerEnd < field.size() && field[parts.integerEnd] == '.')
    parts.fractionEnd = skipDigits(field, parts.integerEnd + 1);
  parts.end = parts.fractionEnd;
  if (parts.end < field.size() && (field[parts.end] == 'e' || field[parts.end] == 'E')) {
    std::size_t digitsStart = parts.end + 1;
    if (digitsStart < field.size() && (field[digitsStart] == '+' || field[digitsStart] == '-'))
      ++digitsStart;
    const std::size_t exponentEnd = skipDigits(field, digitsStart);
    if (exponentEnd > digitsStart) parts.end = exponentEnd;  // "1e" is just 1
  }
  return parts;
}

// For a number too far from 1 for a double: whether it is too large rather than too small,
// judged by the power of ten of its first significant digit.
bool isHuge(std::string_view number, const NumberParts& parts) {
  const std::string_view integer = number.substr(parts.signEnd, parts.integerEnd - parts.signEnd);
  const std::string_view fraction =
      parts.fractionEnd > parts.integerEnd
          ? number.substr(parts.integerEnd + 1, parts.fractionEnd - parts.integerEnd - 1)
          : std::string_view();
  long power = 0;
  if (const auto lead = integer.find_first_not_of('0'); lead != std::string_view::npos) {
    power = static_cast<long>(integer.size() - lead) - 1;
  } else {
    power = -static_cast<long>(fraction.find_first_not_of('0')) - 1;
  }
  long exponent = 0;
  if (parts.end > parts.fractionEnd) {
    std::string_view digits =
        number.substr(parts.fractionEnd + 1, parts.end - parts.fractionEnd - 1);
    const bool negative = digits[0] == '-';
    if (digits[0] == '+' || digits[0] == '-') digits.remove_prefix(1);
    for (const char digit : digits) exponent = std::min(exponent * 10 + (digit - '0'), 1000000L);
    if (negative) exponent = -exponent;
  }
  return power + exponent > 0;
}

// The decimal number of the text (already checked to be one); false when it is out of range.
bool parseDecimal(std::string_view number, double& value) {
#if defined(__cpp_lib_to_chars)
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  return result.ec != std::errc::result_out_of_range;
#else
  // The browser build's library has no from_chars for floating point; strtod reads the same
  // checked digits to the same value.
  const std::string text(number);
  errno = 0;
  value = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#endif
}

}  // namespace

double leadingNumber(std::string_view field) {
  const NumberParts parts = scanNumber(field);
  if (!parts.hasDigits()) return 0;
  // from_chars takes a minus sign but no plus sign.
  const std::size_t start = field[0] == '+' ? 1 : 0;
  const std::string_view number = field.substr(0, parts.end);
  double value = 0;
  if (!parseDecimal(number.substr(start), value)) {
    if (isHuge(number, parts)) throw Failure(kOverflow);
    return 0;
  }
  // Every number read lands in a single-precision variable.
  if (std::fabs(value) > std::numeric_limits<float>::max()) throw Failure(kOverflow);
  return value == 0 ? 0 : value;  // no negative zero
}

double FieldReader::readNumber() {
  skipBlanks();
  if (atEnd()) throw Failure(kInputPastEndOfFile);
  skipLeadingBlanksAndLineFeeds();
  const std::string_view field = takeUntilAnyOf(std::string_view(" ,\r", 3));
  skipSeparator();
  return leadingNumber(field);
}

std::string FieldReader::readText() {
  skipLeadingBlanksAndLineFeeds();
  const std::string_view field = takeUntilAnyOf(std::string_view(",\r", 2));
  skipSeparator();
  return std::string(field);
}

std::string FieldReader::readBytes(std::size_t count) {
  const std::size_t available = bytes_.size() - position_;
  const std::string_view taken = bytes_.substr(position_, std::min(count, available));
  position_ += taken.size();
  return std::string(taken);
}

void FieldReader::skipBlanks() {
  while (nextIs(kBlank)) ++position_;
}

void FieldReader::skipLeadingBlanksAndLineFeeds() {
  while (nextIs(kBlank) || nextIs(kLineFeed)) ++position_;
}

std::string_view FieldReader::takeUntilAnyOf(std::string_view ends) {
  const std::size_t end = std::min(bytes_.find_first_of(ends, position_), bytes_.size());
  const std::string_view field = bytes_.substr(position_, end - position_);
  position_ = end;
  return field;
}

// A lone carriage return is taken as a line end too: leaving it unread would make every later
// read stop on it and never move on.
void FieldReader::skipSeparator() {
  skipBlanks();
  if (nextIs(kComma)) {
    ++position_;
  } else if (nextIs(kCarriageReturn)) {
    ++position_;
    if (nextIs(kLineFeed)) ++position_;
  }
}

}  // namespace qw
