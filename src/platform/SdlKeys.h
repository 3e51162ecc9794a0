#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// The key string a press gives on a PC keyboard when the press alone decides it: Enter, Escape,
// Tab, Backspace, the cursor and function keys (character 0 and the scan code), Ctrl+letter
// (1..26) and Alt+letter (character 0 and the letter's scan code). nullopt leaves the press to
// the text it types, so that one press never gives two keys.
std::optional<std::string> keyForPress(SDL_Keycode key, Uint16 modifiers);

// The keys of typed text (UTF-8): one key a character in the Latin-1 range, others dropped.
std::vector<std::string> keysForText(std::string_view utf8);

}  // namespace qw
