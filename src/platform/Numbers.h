#pragma once

#include <limits>
#include <string>
#include <string_view>

namespace qw {

// toInt of a value that is not a whole number in the int range.
int roundedToInt(double value);

// Whole numbers live in floats, as the editor's state does. Used as a colour, an index or a
// coordinate, a value is rounded to the nearest integer, ties to even; values beyond the int
// range saturate instead of overflowing.
inline int toInt(double value) {
  // Most values are whole already, and rounding in the current rounding mode is slow.
  if (value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max()) {
    const int whole = static_cast<int>(value);
    if (whole == value) return whole;
  }
  return roundedToInt(value);
}

// Digits with a leading blank for a non-negative number, or a leading "-": " 7", "-3", " 255".
// A value with a fraction keeps it (" 2.5").
std::string formatNumber(double value);

// Reads decimal text already checked to be a number (an optional "-", digits with at most one
// point, an optional exponent) into the nearest float, as std::from_chars(float) does; false when
// the value is beyond a float's range or so small that it becomes 0.
bool readDecimalFloat(std::string_view number, float& value);

// The same made with strtof, for standard libraries that lack floating-point from_chars (the
// browser build's).
bool readDecimalFloatWithStrtof(std::string_view number, float& value);

// The shortest text that reads back as the value, as std::to_chars(float) writes it, made with
// printf for standard libraries that lack floating-point to_chars (the browser build's).
std::string shortestFloatText(float value);

}  // namespace qw
