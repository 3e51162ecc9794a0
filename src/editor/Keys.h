#pragma once

#include <string>
#include <string_view>

namespace qw::keys {

// Key strings as the keyboard poll returns them: one character, or character 0 followed by the
// scan-code character.
inline std::string extended(char scanCode) {
  return std::string{'\0', scanCode};
}

inline const std::string kUp = extended('H');
inline const std::string kDown = extended('P');
inline const std::string kLeft = extended('K');
inline const std::string kRight = extended('M');
inline const std::string kF1 = extended(';');
inline const std::string kF2 = extended('<');
inline const std::string kF3 = extended('=');
inline const std::string kF4 = extended('>');
inline const std::string kF5 = extended('?');
inline const std::string kF6 = extended('@');
inline const std::string kF7 = extended('A');
inline const std::string kF8 = extended('B');
inline const std::string kF9 = extended('C');

inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kTab = 9;
inline constexpr char kBackspace = 8;

// Every character of the key with a-z turned to A-Z, the scan code included.
std::string upperCased(std::string_view key);

}  // namespace qw::keys
