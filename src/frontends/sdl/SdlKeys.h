#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/KeyboardBuffer.h"

namespace qw {

// The key string a press gives on a PC keyboard when the press alone decides it: Enter, Escape,
// Tab, Backspace, the cursor and function keys (character 0 and the scan code), Ctrl+letter
// (1..26; Ctrl+Shift+Z gives Ctrl+Y's 25, the editor's redo), Alt+letter (character 0 and the
// letter's scan code) and Alt with a digit-row or punctuation key (character 0 and its PC code).
// nullopt leaves the press to the text it types, so that one press never gives two keys.
std::optional<std::string> keyForPress(SDL_Keycode key, Uint16 modifiers);

// Adds what a press gives to the keyboard buffer. False for Alt+Enter, which gives no key: the
// window takes it to toggle full screen.
bool pressKey(KeyboardBuffer& keyboard, SDL_Keycode key, Uint16 modifiers);

}  // namespace qw
