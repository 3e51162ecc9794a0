#include "frontends/web/WebKeys.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/PcKeys.h"

namespace qw {
namespace {

std::optional<int> plainControlCode(std::string_view code) {
  constexpr std::array<std::pair<std::string_view, char>, 5> kKeys = {
      {{"Enter", pc::kEnter},
       {"NumpadEnter", pc::kEnter},
       {"Escape", pc::kEscape},
       {"Tab", pc::kTab},
       {"Backspace", pc::kBackspace}}};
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
  if (number < 1 || number > pc::kFunctionKeys) return std::nullopt;
  return number;
}

pc::Modifier heldModifier(const BrowserKey& press) {
  if (press.alt) return pc::Modifier::kAlt;
  if (press.ctrl) return pc::Modifier::kCtrl;
  if (press.shift) return pc::Modifier::kShift;
  return pc::Modifier::kNone;
}

// By the key's meaning, so the keypad without Num Lock (which browsers report as "ArrowUp" and
// so on) is a second set of cursor keys, as on a PC.
std::optional<int> navigationScanCode(std::string_view key) {
  constexpr std::array<std::pair<std::string_view, int>, 10> kKeys = {{{"ArrowUp", pc::kUp},
                                                                       {"ArrowDown", pc::kDown},
                                                                       {"ArrowLeft", pc::kLeft},
                                                                       {"ArrowRight", pc::kRight},
                                                                       {"Home", pc::kHome},
                                                                       {"End", pc::kEnd},
                                                                       {"PageUp", pc::kPageUp},
                                                                       {"PageDown", pc::kPageDown},
                                                                       {"Insert", pc::kInsert},
                                                                       {"Delete", pc::kDelete}}};
  for (const auto& [name, code] : kKeys)
    if (key == name) return code;
  return std::nullopt;
}

// Alt with an arrow of the grey block gives its own PC code, by the physical key, so the
// keypad's arrows stay plain as in the window.
std::optional<std::string> altArrowChord(const BrowserKey& press) {
  if (!press.alt || press.ctrl) return std::nullopt;
  constexpr std::array<std::pair<std::string_view, int>, 4> kArrows = {
      {{"ArrowUp", pc::kUp},
       {"ArrowDown", pc::kDown},
       {"ArrowLeft", pc::kLeft},
       {"ArrowRight", pc::kRight}}};
  for (const auto& [code, arrow] : kArrows)
    if (press.code == code) return pc::altArrow(arrow);
  return std::nullopt;
}

// The lower-case letter of a Ctrl or Alt chord: the character when it is a letter, else the
// physical key, since Alt with a letter types other characters on some systems.
std::optional<char> chordLetter(const BrowserKey& press) {
  if (press.key.size() == 1) {
    const char c = press.key[0];
    if (c >= 'a' && c <= 'z') return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view code = press.code;
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<char>(code[3] - 'A' + 'a');
  return std::nullopt;
}

std::optional<std::string> letterChord(const BrowserKey& press) {
  // Both together is AltGr on many layouts: that press types a character.
  if (press.ctrl == press.alt) return std::nullopt;
  const auto letter = chordLetter(press);
  if (!letter) return std::nullopt;
  return press.ctrl ? pc::ctrlChord(*letter, press.shift) : pc::altLetter(*letter);
}

// The character a key of the digit row or a punctuation key types unshifted on a US layout,
// by its physical key.
std::optional<char> unshiftedSymbol(std::string_view code) {
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  constexpr std::array<std::pair<std::string_view, char>, 11> kKeys = {{{"Minus", '-'},
                                                                        {"Equal", '='},
                                                                        {"BracketLeft", '['},
                                                                        {"BracketRight", ']'},
                                                                        {"Semicolon", ';'},
                                                                        {"Quote", '\''},
                                                                        {"Backquote", '`'},
                                                                        {"Backslash", '\\'},
                                                                        {"Comma", ','},
                                                                        {"Period", '.'},
                                                                        {"Slash", '/'}}};
  for (const auto& [name, symbol] : kKeys)
    if (code == name) return symbol;
  return std::nullopt;
}

// Alt with a key of the digit row or a punctuation key gives character 0 and the PC code of the
// pair, so that Alt+=, Alt+, or Alt+/ runs nothing instead of typing a bound key.
std::optional<std::string> altSymbolChord(const BrowserKey& press) {
  if (!press.alt || press.ctrl) return std::nullopt;
  const auto symbol = unshiftedSymbol(press.code);
  if (!symbol) return std::nullopt;
  return pc::altSymbol(*symbol);
}

// Ctrl or Alt (not both: that is AltGr, which types) with a character key other than the space
// bar gives no key of its own on a PC, so Ctrl+, must not type a comma.
bool typesNothingOnAPc(const BrowserKey& press) {
  return press.ctrl != press.alt && press.typesCharacter && press.key != " ";
}

std::optional<std::string> keyOfPress(const BrowserKey& press) {
  if (const auto code = plainControlCode(press.code)) return pc::plainKey(*code);
  if (const auto number = functionKeyNumber(press.key))
    return pc::extendedKey(pc::functionKeyScanCode(*number, heldModifier(press)));
  if (auto chord = altArrowChord(press)) return chord;
  if (const auto code = navigationScanCode(press.key)) return pc::extendedKey(*code);
  if (auto chord = altSymbolChord(press)) return chord;
  return letterChord(press);
}

}  // namespace

KeyboardBuffer::Press pcPressForBrowserKey(const BrowserKey& press) {
  return {.key = keyOfPress(press), .typesText = !typesNothingOnAPc(press)};
}

void pressBrowserKey(KeyboardBuffer& keyboard, const BrowserKey& press) {
  keyboard.press(pcPressForBrowserKey(press));
  if (press.typesCharacter) keyboard.typed(press.key);
}

}  // namespace qw
