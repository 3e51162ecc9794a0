#pragma once

#include <string>
#include <string_view>

namespace qw {

// Case changes of the letters a-z only: the program's texts are bytes, and no locale may turn
// a byte above 127 into something else.
constexpr char upperCaseAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lowerCaseAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upperCasedAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperCaseAscii(c);
  return upper;
}

inline std::string lowerCasedAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerCaseAscii(c);
  return lower;
}

}  // namespace qw
