/*
 * Names the editor's keys, so that a polled key can be compared with a constant as a whole string.
 * The platform's key functions build the strings, and as inline variables they are one object each
 * for the whole program. A key that went through upperCased may have had its scan-code character
 * changed too, so a constant whose scan code lies in a-z matches it only when upper-cased as well.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/PcKeys.h"

namespace qw::keys {

// The editor's keys as the keyboard poll returns them: one character, or character 0 followed by
// the scan-code character.
inline const std::string kUp = pc::extendedKey(pc::kUp);
inline const std::string kDown = pc::extendedKey(pc::kDown);
inline const std::string kLeft = pc::extendedKey(pc::kLeft);
inline const std::string kRight = pc::extendedKey(pc::kRight);
// The star takes the string out of altArrow's result, which must therefore hold one for each of
// the four arrow codes.
inline const std::string kAltUp = *pc::altArrow(pc::kUp);
inline const std::string kAltDown = *pc::altArrow(pc::kDown);
inline const std::string kAltLeft = *pc::altArrow(pc::kLeft);
inline const std::string kAltRight = *pc::altArrow(pc::kRight);
inline const std::string kF1 = pc::extendedKey(pc::functionKeyScanCode(1));
inline const std::string kF2 = pc::extendedKey(pc::functionKeyScanCode(2));
inline const std::string kF3 = pc::extendedKey(pc::functionKeyScanCode(3));
inline const std::string kF4 = pc::extendedKey(pc::functionKeyScanCode(4));
inline const std::string kF5 = pc::extendedKey(pc::functionKeyScanCode(5));
inline const std::string kF6 = pc::extendedKey(pc::functionKeyScanCode(6));
inline const std::string kF7 = pc::extendedKey(pc::functionKeyScanCode(7));
inline const std::string kF8 = pc::extendedKey(pc::functionKeyScanCode(8));
inline const std::string kF9 = pc::extendedKey(pc::functionKeyScanCode(9));
inline const std::string kUndo = pc::ctrlLetter('z');
inline const std::string kRedo = pc::ctrlLetter('y');
inline const std::string kSave = pc::ctrlLetter('s');
inline const std::string kAltI = pc::altLetter('i');
inline const std::string kQuilt = pc::altLetter('q');

// Single characters, not strings: std::string has no == with a char, so these are compared with
// one character of a key.
inline constexpr char kEnter = pc::kEnter;
inline constexpr char kEscape = pc::kEscape;
inline constexpr char kTab = pc::kTab;
inline constexpr char kBackspace = pc::kBackspace;

// Every character of the key with a-z turned to A-Z, the scan code included.
std::string upperCased(std::string_view key);

}  // namespace qw::keys
