#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qw {

// One step of a key script: a key, some empty key requests, or a file to write when the program
// next asks for a key.
struct ScriptToken {
  enum class Kind { Key, Idle, Shot, State };

  Kind kind = Kind::Key;
  std::string key;    // Key: one character, or character 0 and the scan-code character
  int idleCount = 0;  // Idle: how many key requests find no key
  std::string file;   // Shot and State: where to write
  int line = 1;       // where the token starts in the script, from 1
  int column = 1;

  bool operator==(const ScriptToken&) const = default;
};

// A malformed token; the message names it and where it stands.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The tokens of a script text. Plain characters are keys (CR and LF are skipped), <name> is a
// named key or a command. Throws KeyScriptError.
std::vector<ScriptToken> parseKeyScript(std::string_view script);

}  // namespace qw
