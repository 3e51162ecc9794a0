#include "platform/SdlKeys.h"

#include <array>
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

std::optional<int> functionKeyNumber(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int>(key - SDLK_F1) + 1;
  return std::nullopt;
}

// F1..F10 run in rows of ten codes; F11 and F12 have their own pairs.
int functionKeyScanCode(int number, Uint16 modifiers) {
  const int row = (modifiers & KMOD_ALT)     ? 3
                  : (modifiers & KMOD_CTRL)  ? 2
                  : (modifiers & KMOD_SHIFT) ? 1
                                             : 0;
  constexpr std::array<int, 4> kF1To10 = {59, 84, 94, 104};
  constexpr std::array<int, 4> kF11 = {133, 135, 137, 139};
  if (number <= 10) return kF1To10[row] + number - 1;
  return kF11[row] + number - 11;
}

std::optional<int> navigationScanCode(SDL_Keycode key, Uint16 modifiers) {
  constexpr std::array<std::pair<SDL_Keycode, int>, 10> kKeys = {{{SDLK_UP, 72},
                                                                  {SDLK_DOWN, 80},
                                                                  {SDLK_LEFT, 75},
                                                                  {SDLK_RIGHT, 77},
                                                                  {SDLK_HOME, 71},
                                                                  {SDLK_END, 79},
                                                                  {SDLK_PAGEUP, 73},
                                                                  {SDLK_PAGEDOWN, 81},
                                                                  {SDLK_INSERT, 82},
                                                                  {SDLK_DELETE, 83}}};
  // Without Num Lock the keypad is a second set of cursor keys.
  constexpr std::array<std::pair<SDL_Keycode, int>, 10> kKeypad = {{{SDLK_KP_8, 72},
                                                                    {SDLK_KP_2, 80},
                                                                    {SDLK_KP_4, 75},
                                                                    {SDLK_KP_6, 77},
                                                                    {SDLK_KP_7, 71},
                                                                    {SDLK_KP_1, 79},
                                                                    {SDLK_KP_9, 73},
                                                                    {SDLK_KP_3, 81},
                                                                    {SDLK_KP_0, 82},
                                                                    {SDLK_KP_PERIOD, 83}}};
  for (const auto& [sdlKey, code] : kKeys)
    if (key == sdlKey) return code;
  if (modifiers & KMOD_NUM) return std::nullopt;
  for (const auto& [sdlKey, code] : kKeypad)
    if (key == sdlKey) return code;
  return std::nullopt;
}

std::optional<std::string> letterChord(SDL_Keycode key, Uint16 modifiers) {
  if (key < SDLK_a || key > SDLK_z) return std::nullopt;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Both together is AltGr on many layouts: that press types a character.
  if (ctrl == alt) return std::nullopt;
  const int letter = static_cast<int>(key - SDLK_a);
  return ctrl ? plainKey(letter + 1) : extendedKey(kLetterScanCodes[letter]);
}

// Alt with a key of the digit row or a punctuation key gives character 0 and the PC code of the
// pair, so that Alt+=, Alt+, or Alt+/ runs nothing instead of typing a bound key.
std::optional<std::string> altSymbolChord(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_ALT) == 0 || (modifiers & KMOD_CTRL) != 0) return std::nullopt;
  constexpr std::array<std::pair<SDL_Keycode, int>, 21> kCodes = {
      {{SDLK_1, 120},          {SDLK_2, 121},           {SDLK_3, 122},        {SDLK_4, 123},
       {SDLK_5, 124},          {SDLK_6, 125},           {SDLK_7, 126},        {SDLK_8, 127},
       {SDLK_9, 128},          {SDLK_0, 129},           {SDLK_MINUS, 130},    {SDLK_EQUALS, 131},
       {SDLK_LEFTBRACKET, 26}, {SDLK_RIGHTBRACKET, 27}, {SDLK_SEMICOLON, 39}, {SDLK_QUOTE, 40},
       {SDLK_BACKQUOTE, 41},   {SDLK_BACKSLASH, 43},    {SDLK_COMMA, 51},     {SDLK_PERIOD, 52},
       {SDLK_SLASH, 53}}};
  for (const auto& [sdlKey, code] : kCodes)
    if (key == sdlKey) return extendedKey(code);
  return std::nullopt;
}

// Ctrl or Alt (not both: that is AltGr, which types) with a character key other than the space
// bar gives no key of its own on a PC, so Ctrl+, must not type a comma.
bool typesNothingOnAPc(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  return ctrl != alt && key > SDLK_SPACE && key != SDLK_DELETE && (key & SDLK_SCANCODE_MASK) == 0;
}

}  // namespace

std::optional<std::string> keyForPress(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return plainKey(13);
    case SDLK_ESCAPE:
      return plainKey(27);
    case SDLK_TAB:
      return plainKey(9);
    case SDLK_BACKSPACE:
      return plainKey(8);
    default:
      break;
  }
  if (const auto number = functionKeyNumber(key))
    return extendedKey(functionKeyScanCode(*number, modifiers));
  if (const auto code = navigationScanCode(key, modifiers)) return extendedKey(*code);
  if (auto chord = altSymbolChord(key, modifiers)) return chord;
  return letterChord(key, modifiers);
}

std::vector<std::string> keysForText(std::string_view utf8) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      if (lead >= 32) keys.push_back(plainKey(lead));
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Two-byte sequences hold U+0080..U+07FF; only up to U+00FF is a PC character.
      const auto trail = static_cast<unsigned char>(utf8[i + 1]);
      const int code = ((lead & 0x1F) << 6) | (trail & 0x3F);
      const bool wellFormed = (trail & 0xC0) == 0x80;
      if (wellFormed && code >= 0x80 && code <= 0xFF) keys.push_back(plainKey(code));
      i += wellFormed ? 2 : 1;
    } else {
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return keys;
}

bool KeyboardBuffer::press(SDL_Keycode key, Uint16 modifiers) {
  textBelongsToPress_ = false;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT)) {
    textBelongsToPress_ = true;
    return false;
  }
  if (auto pressed = keyForPress(key, modifiers)) {
    add(std::move(*pressed));
    textBelongsToPress_ = true;
  } else if (typesNothingOnAPc(key, modifiers)) {
    textBelongsToPress_ = true;
  }
  return true;
}

void KeyboardBuffer::typed(std::string_view utf8) {
  if (std::exchange(textBelongsToPress_, false)) return;
  for (std::string& key : keysForText(utf8)) add(std::move(key));
}

std::string KeyboardBuffer::take() {
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void KeyboardBuffer::add(std::string key) {
  if (keys_.size() < kCapacity) keys_.push_back(std::move(key));  // a full buffer drops keys
}

}  // namespace qw
