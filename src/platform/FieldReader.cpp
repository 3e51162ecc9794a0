#include "platform/FieldReader.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/Failure.h"
#include "platform/Numbers.h"

namespace qw {
namespace {

constexpr int kOverflow = 6;
constexpr char kBlank = ' ';
constexpr char kComma = ',';
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr std::size_t kChunkBytes = 64 * 1024;
// The exact decimal form of any float, its sign included, is at most 152 characters long (the
// longest are those of the smallest ones), so a longer field is read no further.
constexpr std::size_t kLongestNumberField = 152;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// The leading numeric part of a field: optional sign, digits, optional fraction, optional
// exponent, rounded to single precision, where every number read lands. "12x" is 12 and "x" is
// 0; a number too large for any float fails with 6 (Overflow), one too small for any is 0.
double leadingNumber(std::string_view field) {
  const NumberParts parts = scanNumber(field);
  if (!parts.hasDigits()) return 0;
  // from_chars takes a minus sign but no plus sign.
  const std::size_t start = field[0] == '+' ? 1 : 0;
  const std::string_view number = field.substr(0, parts.end);
  // Parsed straight into a float: rounding through a double first could land on the other
  // neighbour of a float that was written in its shortest form.
  float value = 0;
  if (!readDecimalFloat(number.substr(start), value)) {
    if (isHuge(number, parts)) throw Failure(kOverflow);
    return 0;
  }
  return value == 0 ? 0 : value;  // no negative zero
}

}  // namespace

FieldReader::FieldReader(ByteSource source) : source_(std::move(source)), chunk_(kChunkBytes) {}

void FieldReader::skipByteOrderMark() {
  fillAtLeast(kByteOrderMark.size());
  if (std::string_view(chunk_.data() + position_, filled_ - position_).starts_with(kByteOrderMark))
    position_ += kByteOrderMark.size();
}

double FieldReader::readNumber() {
  skipPendingSeparator();
  skipBlanks();
  if (peek() == kEnd) throw Failure(kInputPastEndOfFile);
  skipLeadingBlanksAndLineFeeds();
  const std::string field = takeField();
  separatorPending_ = true;
  return leadingNumber(field);
}

std::string FieldReader::readBytes(std::size_t count) {
  std::string bytes;
  while (bytes.size() < count && peek() != kEnd) {
    const std::size_t taken = std::min(count - bytes.size(), filled_ - position_);
    bytes.append(chunk_.data() + position_, taken);
    position_ += taken;
  }
  return bytes;
}

std::uint64_t FieldReader::dropReadAhead(std::uint64_t count) {
  const auto dropped =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, filled_ - position_));
  position_ += dropped;
  return count - dropped;
}

int FieldReader::peek() {
  if (position_ == filled_) {
    filled_ = source_(chunk_);
    position_ = 0;
    if (filled_ == 0) return kEnd;
  }
  return static_cast<unsigned char>(chunk_[position_]);
}

// A source may give fewer bytes than asked for before its end.
void FieldReader::fillAtLeast(std::size_t count) {
  while (filled_ - position_ < count && filled_ < chunk_.size()) {
    const std::size_t added = source_(std::span<char>(chunk_).subspan(filled_));
    if (added == 0) return;
    filled_ += added;
  }
}

void FieldReader::skipBlanks() {
  while (nextIs(kBlank)) advance();
}

void FieldReader::skipLeadingBlanksAndLineFeeds() {
  while (nextIs(kBlank) || nextIs(kLineFeed)) advance();
}

std::string FieldReader::takeField() {
  std::string field;
  for (int next = peek(); next != kEnd; next = peek()) {
    const char c = static_cast<char>(next);
    if (c == kBlank || c == kComma || c == kCarriageReturn || c == kLineFeed) break;
    if (field.size() == kLongestNumberField) throw Failure(kOverflow);
    field += c;
    advance();
  }
  return field;
}

// A lone carriage return or line feed is a line end too: leaving it unread would make every
// later read stop on it and never move on.
void FieldReader::skipPendingSeparator() {
  if (!separatorPending_) return;
  separatorPending_ = false;
  skipBlanks();
  if (nextIs(kComma) || nextIs(kLineFeed)) {
    advance();
  } else if (nextIs(kCarriageReturn)) {
    advance();
    if (nextIs(kLineFeed)) advance();
  }
}

}  // namespace qw
