#include "frontends/sdl/SdlKeys.h"

#include <array>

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

// Alt with an arrow of the grey block gives its own PC code; the keypad's arrows stay plain.
std::optional<std::string> altArrowChord(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_ALT) == 0 || (modifiers & KMOD_CTRL) != 0) return std::nullopt;
  constexpr std::array<std::pair<SDL_Keycode, int>, 4> kArrows = {{{SDLK_UP, pc::kUp},
                                                                   {SDLK_DOWN, pc::kDown},
                                                                   {SDLK_LEFT, pc::kLeft},
                                                                   {SDLK_RIGHT, pc::kRight}}};
  for (const auto& [sdlKey, code] : kArrows)
    if (key == sdlKey) return pc::altArrow(code);
  return std::nullopt;
}

std::optional<std::string> letterChord(SDL_Keycode key, Uint16 modifiers) {
  if (key < SDLK_a || key > SDLK_z) return std::nullopt;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  // Both together is AltGr on many layouts: that press types a character.
  if (ctrl == alt) return std::nullopt;
  const auto letter = static_cast<char>(key);
  return ctrl ? pc::ctrlChord(letter, (modifiers & KMOD_SHIFT) != 0) : pc::altLetter(letter);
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
  if (auto chord = altArrowChord(key, modifiers)) return chord;
  if (const auto code = navigationScanCode(key, modifiers)) return pc::extendedKey(*code);
  if (auto chord = altSymbolChord(key, modifiers)) return chord;
  return letterChord(key, modifiers);
}

bool pressKey(KeyboardBuffer& keyboard, SDL_Keycode key, Uint16 modifiers) {
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT)) {
    keyboard.press({.key = std::nullopt, .typesText = false});
    return false;
  }
  keyboard.press(
      {.key = keyForPress(key, modifiers), .typesText = !typesNothingOnAPc(key, modifiers)});
  return true;
}

}  // namespace qw
