#include "platform/Numbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>

namespace qw {

int roundedToInt(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default rounding mode is ties-to-even
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

bool readDecimalFloat(std::string_view number, float& value) {
#if defined(__cpp_lib_to_chars)
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  return result.ec != std::errc::result_out_of_range;
#else
  return readDecimalFloatWithStrtof(number, value);
#endif
}

bool readDecimalFloatWithStrtof(std::string_view number, float& value) {
  const std::string text(number);
  errno = 0;
  const float read = std::strtof(text.c_str(), nullptr);
  // strtof reports a subnormal result too, which from_chars takes as it is.
  if (errno == ERANGE && (read == 0 || std::isinf(read))) return false;
  value = read;
  return true;
}

std::string formatNumber(double value) {
  const float single = static_cast<float>(value);
  std::string text;
  if (std::isfinite(single) && single == std::trunc(single) && std::fabs(single) < 1e15f) {
    char digits[32];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, static_cast<long long>(single));
    text.assign(digits, result.ptr);
  } else {
#if defined(__cpp_lib_to_chars)
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, single);
    text.assign(digits, result.ptr);
#else
    text = shortestFloatText(single);
#endif
  }
  return text.starts_with('-') ? text : " " + text;
}

namespace {

constexpr int kFloatDigits = 9;  // always enough to read a float back

// The fewest significant digits that read back as the value, and the decimal exponent of the
// first: 0.0123 is "123" and -2.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

ShortestDigits trimmed(ShortestDigits shortest) {
  while (shortest.digits.size() > 1 && shortest.digits.back() == '0') shortest.digits.pop_back();
  return shortest;
}

// Digits and exponent read from printf's "%e" text.
ShortestDigits digitsOf(const char* text) {
  ShortestDigits shortest;
  const char* at = text;
  for (; *at != 'e'; ++at)
    if (*at >= '0' && *at <= '9') shortest.digits += *at;
  shortest.exponent = std::atoi(at + 1);
  return shortest;
}

bool readsBackAs(const ShortestDigits& candidate, float value) {
  const std::string text =
      candidate.digits + "e" +
      std::to_string(candidate.exponent + 1 - static_cast<int>(candidate.digits.size()));
  return std::strtof(text.c_str(), nullptr) == value;
}

// The digits one unit in the last place away; 999 and up becomes 1000 with a higher exponent.
ShortestDigits stepped(const ShortestDigits& digits, int step) {
  const long long next = std::stoll(digits.digits) + step;
  ShortestDigits result{std::to_string(next), digits.exponent};
  result.exponent +=
      static_cast<int>(result.digits.size()) - static_cast<int>(digits.digits.size());
  return result;
}

// The fewest digits that read back as the value: the value rounded to that many digits or, where
// the value is a power of two and the float below it is nearer than the one above, the next
// decimal up or down, as the shortest round trip allows.
ShortestDigits shortestDigits(float value) {
  char text[32];
  for (int precision = 1;; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
    const ShortestDigits rounded = digitsOf(text);
    if (precision == kFloatDigits || readsBackAs(rounded, value)) return trimmed(rounded);
    for (const int step : {1, -1}) {
      const ShortestDigits neighbour = stepped(rounded, step);
      if (neighbour.digits != "0" && readsBackAs(neighbour, value)) return trimmed(neighbour);
    }
  }
}

std::string scientificText(const ShortestDigits& shortest) {
  std::string text = shortest.digits.substr(0, 1);
  if (shortest.digits.size() > 1) text += "." + shortest.digits.substr(1);
  const int magnitude = std::abs(shortest.exponent);
  text += shortest.exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

// A whole number is written exactly, as to_chars does when it takes the fixed form.
std::string fixedText(float magnitude, const ShortestDigits& shortest) {
  const int size = static_cast<int>(shortest.digits.size());
  if (shortest.exponent >= size - 1) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(magnitude));
    return text;
  }
  if (shortest.exponent >= 0) {
    const auto point = static_cast<std::size_t>(shortest.exponent + 1);
    return shortest.digits.substr(0, point) + "." + shortest.digits.substr(point);
  }
  return "0." + std::string(static_cast<std::size_t>(-shortest.exponent - 1), '0') +
         shortest.digits;
}

}  // namespace

std::string shortestFloatText(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) return sign + "nan";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  const float magnitude = std::fabs(value);
  const ShortestDigits shortest = shortestDigits(magnitude);
  const std::string fixed = fixedText(magnitude, shortest);
  const std::string scientific = scientificText(shortest);
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace qw
