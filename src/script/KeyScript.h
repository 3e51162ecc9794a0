#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Failure.h"
#include "platform/PointerEvent.h"
#include "script/ScriptSource.h"

namespace qw {

// One step of a key script: a key, some empty key requests, what the pointer does, or a file to
// write when the program next asks for a key.
struct ScriptToken {
  enum class Kind { Key, Idle, Pointer, Shot, State };

  Kind kind = Kind::Key;
  std::string key;    // Key: one character, or character 0 and the scan-code character
  int idleCount = 0;  // Idle: how many key requests find no key
  std::vector<PointerEvent> pointerEvents;  // Pointer: in order, one for each key request
  std::string file;                         // Shot and State: where to write
  int line = 1;                             // where the token starts in the script, from 1
  int column = 1;

  bool operator==(const ScriptToken&) const = default;
};

// The error for a token: "key script: WHAT "TEXT" at line L, column C".
[[noreturn]] void failAtToken(const ScriptToken& token, std::string_view message);
[[noreturn]] void failAtToken(const ScriptToken& token, std::string_view what,
                              std::string_view text);

// The tokens of a script, read one at a time from its source: plain characters are keys (CR and
// LF are skipped, a NUL byte is malformed), <name> is a named key or a command of at most a
// path's length.
class KeyScript {
 public:
  explicit KeyScript(std::unique_ptr<ScriptSource> source);

  // The next token, or nothing at the end. Throws ProgramExit (RunEnd::BadScript) for a malformed
  // token or a source that cannot be read.
  std::optional<ScriptToken> next();

  // Reads the whole script once, so that a malformed token is found before anything runs, and
  // starts again from its beginning. A script that cannot be read twice (a pipe, a device) is
  // left to be checked as it plays: its first malformed token ends the run when it is reached.
  // `inspect` sees every token on the way and may refuse one by throwing ProgramExit
  // (RunEnd::BadScript).
  void check(const std::function<void(const ScriptToken&)>& inspect = {});

 private:
  // The character at the reading position, or nothing at the end.
  std::optional<char> peek();
  void advance();

  ScriptToken startToken() const;
  ScriptToken bracketed();
  void interpret(ScriptToken& token) const;
  // <click:X,Y>, <rclick:X,Y>, <drag:X1,Y1;X2,Y2;...>, <wheel:+N>; false for another name.
  bool interpretPointer(ScriptToken& token, std::string_view lower) const;

  std::unique_ptr<ScriptSource> source_;
  std::string_view piece_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
  std::string bracket_;  // the text of the <...> token being read
};

}  // namespace qw
