#pragma once

#include <string>

#include "platform/KeyboardBuffer.h"

namespace qw {

// A key press as a browser reports it (KeyboardEvent): the physical key (`code`: "KeyA",
// "Numpad8"), the key's meaning (`key`: "ArrowUp", or the character it types, in UTF-8), whether
// `key` is one character, and the modifiers.
struct BrowserKey {
  std::string code;
  std::string key;
  bool typesCharacter = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// What the press means on a PC keyboard, as the window takes the same press.
KeyboardBuffer::Press pcPressForBrowserKey(const BrowserKey& press);

// The press and the character it types into the keyboard buffer.
void pressBrowserKey(KeyboardBuffer& keyboard, const BrowserKey& press);

}  // namespace qw
