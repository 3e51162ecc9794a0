#pragma once

#include <string>

#include "editor/Keys.h"

namespace qw::testing {

// An extended key (character 0 and a scan code), and a one-character key, by their codes.
inline std::string ext(int code) {
  return std::string{'\0', static_cast<char>(code)};
}
inline std::string chr(int code) {
  return std::string(1, static_cast<char>(code));
}

// A key string as the key scripts write it, for readable test names and messages.
inline std::string keyName(const std::string& key) {
  struct Named {
    const std::string& key;
    const char* name;
  };
  for (const Named& named :
       {Named{keys::kUp, "<up>"}, Named{keys::kDown, "<down>"}, Named{keys::kLeft, "<left>"},
        Named{keys::kRight, "<right>"}, Named{keys::kF4, "<f4>"}, Named{keys::kF5, "<f5>"},
        Named{keys::kF6, "<f6>"}, Named{keys::kF7, "<f7>"}, Named{keys::kAltUp, "<alt-up>"},
        Named{keys::kAltDown, "<alt-down>"}, Named{keys::kAltLeft, "<alt-left>"},
        Named{keys::kAltRight, "<alt-right>"}}) {
    if (key == named.key) return named.name;
  }
  if (key.empty()) return "<none>";
  if (key == std::string(1, keys::kEnter)) return "<enter>";
  if (key == std::string(1, keys::kEscape)) return "<esc>";
  if (key.size() == 1 && key[0] > ' ' && key[0] < 127) return key;
  std::string codes;
  for (const char c : key) codes += "<chr:" + std::to_string(static_cast<unsigned char>(c)) + ">";
  return codes;
}

inline std::string keyNames(const auto& keys) {
  std::string names;
  for (const std::string& key : keys) names += keyName(key);
  return names;
}

}  // namespace qw::testing
