#include "platform/SdlKeys.h"

#include <array>
#include <utility>

#include "platform/PcKeys.h"

namespace qw {
namespace {

std::optional<int> functionKeyNumber(SDL_Keycode key) {
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<int>(key - SDLK_F1) + 1;
  return std::nullopt;
}

pc::Modifier heldModifier(Uint16 modifiers) {
  if (modifiers & KMOD_ALT) return pc::Modifier::kAlt;
  if (modifiers & KMOD_CTRL) return pc::Modifier::kCtrl;
  if (modifiers & KMOD_SHIFT) return pc::Modifier::kShift;
  return pc::Modifier::kNone;
}

std::optional<int> navigationScanCode(SDL_Keycode key, Uint16 modifiers) {
  constexpr std::array<std::pair<SDL_Keycode, int>, 10> kKeys = {{{SDLK_UP, pc::kUp},
                                                                  {SDLK_DOWN, pc::kDown},
                                                                  {SDLK_LEFT, pc::kLeft},
                                                                  {SDLK_RIGHT, pc::kRight},
                                                                  {SDLK_HOME, pc::kHome},
                                                                  {SDLK_END, pc::kEnd},
                                                                  {SDLK_PAGEUP, pc::kPageUp},
                                                                  {SDLK_PAGEDOWN, pc::kPageDown},
                                                                  {SDLK_INSERT, pc::kInsert},
                                                                  {SDLK_DELETE, pc::kDelete}}};
  // Without Num Lock the keypad is a second set of cursor keys.
  constexpr std::array<std::pair<SDL_Keycode, int>, 10> kKeypad = {{{SDLK_KP_8, pc::kUp},
                                                                    {SDLK_KP_2, pc::kDown},
                                                                    {SDLK_KP_4, pc::kLeft},
                                                                    {SDLK_KP_6, pc::kRight},
                                                                    {SDLK_KP_7, pc::kHome},
                                                                    {SDLK_KP_1, pc::kEnd},
                                                                    {SDLK_KP_9, pc::kPageUp},
                                                                    {SDLK_KP_3, pc::kPageDown},
                                                                    {SDLK_KP_0, pc::kInsert},
                                                                    {SDLK_KP_PERIOD, pc::kDelete}}};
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
  const auto letter = static_cast<char>(key);
  return ctrl ? pc::ctrlLetter(letter) : pc::altLetter(letter);
}

// Alt with a key of the digit row or a punctuation key gives character 0 and the PC code of the
// pair, so that Alt+=, Alt+, or Alt+/ runs nothing instead of typing a bound key. SDL names
// these keys by the character they type.
std::optional<std::string> altSymbolChord(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_ALT) == 0 || (modifiers & KMOD_CTRL) != 0) return std::nullopt;
  if (key <= SDLK_SPACE || key >= 127) return std::nullopt;
  return pc::altSymbol(static_cast<char>(key));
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
      return pc::plainKey(pc::kEnter);
    case SDLK_ESCAPE:
      return pc::plainKey(pc::kEscape);
    case SDLK_TAB:
      return pc::plainKey(pc::kTab);
    case SDLK_BACKSPACE:
      return pc::plainKey(pc::kBackspace);
    default:
      break;
  }
  if (const auto number = functionKeyNumber(key))
    return pc::extendedKey(pc::functionKeyScanCode(*number, heldModifier(modifiers)));
  if (const auto code = navigationScanCode(key, modifiers)) return pc::extendedKey(*code);
  if (auto chord = altSymbolChord(key, modifiers)) return chord;
  return letterChord(key, modifiers);
}

std::vector<std::string> keysForText(std::string_view utf8) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      if (lead >= 32) keys.push_back(pc::plainKey(lead));
      ++i;
    } else if ((lead & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      // Two-byte sequences hold U+0080..U+07FF; only up to U+00FF is a PC character.
      const auto trail = static_cast<unsigned char>(utf8[i + 1]);
      const int code = ((lead & 0x1F) << 6) | (trail & 0x3F);
      const bool wellFormed = (trail & 0xC0) == 0x80;
      if (wellFormed && code >= 0x80 && code <= 0xFF) keys.push_back(pc::plainKey(code));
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
