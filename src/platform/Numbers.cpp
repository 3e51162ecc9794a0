#include "platform/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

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

std::string formatNumber(double value) {
  char digits[64];
  const float single = static_cast<float>(value);
  std::to_chars_result result;
  if (std::isfinite(single) && single == std::trunc(single) && std::fabs(single) < 1e15f) {
    result = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(single));
  } else {
    result = std::to_chars(digits, digits + sizeof digits, single);
  }
  std::string text(digits, result.ptr);
  return text.starts_with('-') ? text : " " + text;
}

}  // namespace qw
