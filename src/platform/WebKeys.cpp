#include "platform/WebKeys.h"

#include <array>
#include <string_view>
#include <utility>

namespace qw {
namespace {

std::string extendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

std::string plainKey(int code) {
  return std::string(1, static_cast<char>(code));
}

// The PC scan code of each letter key, a to z.
constexpr std::array<int, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                  36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                  31, 20, 22, 47, 17, 45, 21, 44};

std::optional<int> plainControlCode(std::string_view code) {
  constexpr std::array<std::pair<std::string_view, int>, 5> kKeys = {
      {{"Enter", 13}, {"NumpadEnter", 13}, {"Escape", 27}, {"Tab", 9}, {"Backspace", 8}}};
  for (const auto& [name, value] : kKeys)
    if (code == name) return value;
  return std::nullopt;
}

// "F1" to "F12".
std::optional<int> functionKeyNumber(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 12) return std::nullopt;
  return number;
}

// F1..F10 run in rows of ten codes; F11 and F12 have their own pairs.
int functionKeyScanCode(int number, const BrowserKey& press) {
  const int row = press.alt ? 3 : press.ctrl ? 2 : press.shift ? 1 : 0;
  constexpr std::array<int, 4> kF1To10 = {59, 84, 94, 104};
  constexpr std::array<int, 4> kF11 = {133, 135, 137, 139};
  if (number <= 10) return kF1To10[row] + number - 1;
  return kF11[row] + number - 11;
}

// By the key's meaning, so the keypad without Num Lock (which browsers report as "ArrowUp" and
// so on) is a second set of cursor keys, as on a PC.
std::optional<int> navigationScanCode(std::string_view key) {
  constexpr std::array<std::pair<std::string_view, int>, 10> kKeys = {{{"ArrowUp", 72},
                                                                       {"ArrowDown", 80},
                                                                       {"ArrowLeft", 75},
                                                                       {"ArrowRight", 77},
                                                                       {"Home", 71},
                                                                       {"End", 79},
                                                                       {"PageUp", 73},
                                                                       {"PageDown", 81},
                                                                       {"Insert", 82},
                                                                       {"Delete", 83}}};
  for (const auto& [name, code] : kKeys)
    if (key == name) return code;
  return std::nullopt;
}

// The letter of a Ctrl or Alt chord: the character when it is a letter, else the physical key
// (Alt with a letter types other characters on some systems).
std::optional<int> chordLetter(const BrowserKey& press) {
  const char32_t c = press.character;
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a');
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
  const std::string_view code = press.code;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return code[3] - 'A';
  return std::nullopt;
}

std::optional<std::string> letterChord(const BrowserKey& press) {
  // Both together is AltGr on many layouts: that press types a character.
  if (press.ctrl == press.alt) return std::nullopt;
  const auto letter = chordLetter(press);
  if (!letter) return std::nullopt;
  return press.ctrl ? plainKey(*letter + 1) : extendedKey(kLetterScanCodes[*letter]);
}

// Alt with a key of the digit row or a punctuation key gives character 0 and the PC code of the
// pair, so that Alt+=, Alt+, or Alt+/ runs nothing instead of typing a bound key.
std::optional<std::string> altSymbolChord(const BrowserKey& press) {
  if (!press.alt || press.ctrl) return std::nullopt;
  constexpr std::array<std::pair<std::string_view, int>, 21> kCodes = {
      {{"Digit1", 120},      {"Digit2", 121},       {"Digit3", 122},    {"Digit4", 123},
       {"Digit5", 124},      {"Digit6", 125},       {"Digit7", 126},    {"Digit8", 127},
       {"Digit9", 128},      {"Digit0", 129},       {"Minus", 130},     {"Equal", 131},
       {"BracketLeft", 26},  {"BracketRight", 27},  {"Semicolon", 39},  {"Quote", 40},
       {"Backquote", 41},    {"Backslash", 43},     {"Comma", 51},      {"Period", 52},
       {"Slash", 53}}};
  for (const auto& [name, code] : kCodes)
    if (press.code == name) return extendedKey(code);
  return std::nullopt;
}

// Ctrl or Alt (not both: that is AltGr, which types) with a character key other than the space
// bar gives no key of its own on a PC, so Ctrl+, must not type a comma.
bool typesNothingOnAPc(const BrowserKey& press) {
  return press.ctrl != press.alt && press.character > U' ';
}

// The typed character, when it is one of the PC's 8-bit characters.
std::optional<std::string> typedKey(char32_t character) {
  if (character < U' ' || character > 0xFF) return std::nullopt;
  return plainKey(static_cast<int>(character));
}

}  // namespace

std::optional<std::string> pcKeyForBrowserKey(const BrowserKey& press) {
  if (const auto code = plainControlCode(press.code)) return plainKey(*code);
  if (const auto number = functionKeyNumber(press.key))
    return extendedKey(functionKeyScanCode(*number, press));
  if (const auto code = navigationScanCode(press.key)) return extendedKey(*code);
  if (auto chord = altSymbolChord(press)) return chord;
  if (auto chord = letterChord(press)) return chord;
  if (typesNothingOnAPc(press)) return std::nullopt;
  return typedKey(press.character);
}

void WebKeyBuffer::add(std::string key) {
  if (keys_.size() < kCapacity) keys_.push_back(std::move(key));
}

std::string WebKeyBuffer::take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace qw
