#pragma once

#include <SDL.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// The key string a press gives on a PC keyboard when the press alone decides it: Enter, Escape,
// Tab, Backspace, the cursor and function keys (character 0 and the scan code), Ctrl+letter
// (1..26), Alt+letter (character 0 and the letter's scan code) and Alt with a digit-row or
// punctuation key (character 0 and its PC code). nullopt leaves the press to the text it types,
// so that one press never gives two keys.
std::optional<std::string> keyForPress(SDL_Keycode key, Uint16 modifiers);

// The keys of typed text (UTF-8): one key a character in the Latin-1 range, others dropped.
std::vector<std::string> keysForText(std::string_view utf8);

// The type-ahead buffer of a PC keyboard, filled from key presses and the text they type. A press
// that gives a key of its own drops the text that follows it, so one press is one key.
class KeyboardBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False for Alt+Enter, which gives no key: the window takes it to toggle full screen.
  bool press(SDL_Keycode key, Uint16 modifiers);
  void typed(std::string_view utf8);

  bool empty() const { return keys_.empty(); }
  std::string take();  // the oldest key; the buffer must not be empty

 private:
  void add(std::string key);

  std::deque<std::string> keys_;
  bool textBelongsToPress_ = false;
};

}  // namespace qw
