#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The key codes of the PC keyboard the editor was made for. Every way a key reaches the program
// (the window, the browser, a key script) and the editor's own key names are built from this one
// table, so they cannot drift apart.
namespace qw::pc {

// Keys that give one character of their own.
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kTab = 9;
inline constexpr char kBackspace = 8;
inline constexpr char kSpace = 32;

// Extended keys give character 0 followed by their scan code.
inline std::string extendedKey(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

inline std::string plainKey(int code) {
  return std::string(1, static_cast<char>(code));
}

// The cursor and editing keys, with the names key scripts give them.
struct NavigationKey {
  std::string_view name;
  int scanCode;
};
inline constexpr int kUp = 72;
inline constexpr int kDown = 80;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kHome = 71;
inline constexpr int kEnd = 79;
inline constexpr int kPageUp = 73;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr std::array<NavigationKey, 10> kNavigationKeys = {{{"up", kUp},
                                                                   {"down", kDown},
                                                                   {"left", kLeft},
                                                                   {"right", kRight},
                                                                   {"home", kHome},
                                                                   {"end", kEnd},
                                                                   {"pgup", kPageUp},
                                                                   {"pgdn", kPageDown},
                                                                   {"ins", kInsert},
                                                                   {"del", kDelete}}};

// Alt with a cursor key of the grey block gives character 0 and a code of its own.
struct AltArrowKey {
  std::string_view name;
  int arrowScanCode;
  int scanCode;
};
inline constexpr std::array<AltArrowKey, 4> kAltArrowKeys = {{{"alt-up", kUp, 152},
                                                              {"alt-left", kLeft, 155},
                                                              {"alt-right", kRight, 157},
                                                              {"alt-down", kDown, 160}}};
inline std::optional<std::string> altArrow(int arrowScanCode) {
  for (const AltArrowKey& key : kAltArrowKeys)
    if (key.arrowScanCode == arrowScanCode) return extendedKey(key.scanCode);
  return std::nullopt;
}

// Function keys F1..F12, plain or held with one modifier. F1..F10 run in rows of ten codes;
// F11 and F12 have their own pairs.
enum class Modifier { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 3 };
inline constexpr int kFunctionKeys = 12;
constexpr int functionKeyScanCode(int number, Modifier modifier = Modifier::kNone) {
  constexpr std::array<int, 4> kF1To10 = {59, 84, 94, 104};
  constexpr std::array<int, 4> kF11 = {133, 135, 137, 139};
  const auto row = static_cast<std::size_t>(modifier);
  return number <= 10 ? kF1To10[row] + number - 1 : kF11[row] + number - 11;
}

// Ctrl+letter types characters 1..26; Alt+letter gives the letter key's scan code.
inline constexpr std::array<int, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                         36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                         31, 20, 22, 47, 17, 45, 21, 44};
inline std::string ctrlLetter(char lowerCaseLetter) {
  return plainKey(lowerCaseLetter - 'a' + 1);
}
// Ctrl+Shift+Z, the other common redo chord, gives the character of Ctrl+Y, the editor's redo.
inline std::string ctrlChord(char lowerCaseLetter, bool shift) {
  return ctrlLetter(shift && lowerCaseLetter == 'z' ? 'y' : lowerCaseLetter);
}
inline std::string altLetter(char lowerCaseLetter) {
  return extendedKey(kLetterScanCodes[static_cast<std::size_t>(lowerCaseLetter - 'a')]);
}

// Alt with a key of the digit row or a punctuation key, named by the character the key types
// unshifted on a US layout, gives character 0 and this code.
struct AltSymbol {
  char key;
  int code;
};
inline constexpr std::array<AltSymbol, 21> kAltSymbols = {
    {{'1', 120}, {'2', 121}, {'3', 122}, {'4', 123}, {'5', 124}, {'6', 125}, {'7', 126},
     {'8', 127}, {'9', 128}, {'0', 129}, {'-', 130}, {'=', 131}, {'[', 26},  {']', 27},
     {';', 39},  {'\'', 40}, {'`', 41},  {'\\', 43}, {',', 51},  {'.', 52},  {'/', 53}}};
inline std::optional<std::string> altSymbol(char key) {
  for (const AltSymbol& symbol : kAltSymbols)
    if (symbol.key == key) return extendedKey(symbol.code);
  return std::nullopt;
}

}  // namespace qw::pc
