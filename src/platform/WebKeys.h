#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace qw {

// A key press as a browser reports it (KeyboardEvent): the physical key (`code`, "KeyA",
// "Numpad8"), the key's meaning (`key`, "ArrowUp" or the character it types), the character as
// one code point (0 when `key` is not one character) and the modifiers.
struct BrowserKey {
  std::string code;
  std::string key;
  char32_t character = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// The key string the press gives on a PC keyboard, as the window gives it for the same press:
// one character, or character 0 and the scan code; nullopt when the press gives no key.
std::optional<std::string> pcKeyForBrowserKey(const BrowserKey& press);

// The type-ahead buffer of a PC keyboard: a full buffer drops keys.
class WebKeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  void add(std::string key);
  bool empty() const { return keys_.empty(); }
  std::string take();  // the oldest key; the buffer must not be empty

 private:
  std::deque<std::string> keys_;
};

}  // namespace qw
