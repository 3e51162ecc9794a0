#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Failure.h"
#include "platform/PointerEvent.h"
#include "platform/Screen.h"
#include "script/KeyScript.h"

namespace qw {

// Writes a shot or state file whole, or not at all; one that cannot be written is thrown as
// ProgramExit (RunEnd::ScriptOutput).
void writeScriptFile(const std::filesystem::path& path, std::string_view bytes);

// Plays a key script, reading it a token at a time. At every key request ScriptedFrontend first
// calls carryOutActions, then looks at what stands at the head: a key, an idle request or
// nothing. Reading may throw ProgramExit (RunEnd::BadScript).
class ScriptPlayer {
 public:
  // Writes the editor's state to the file of a <state:FILE> token.
  using StateWriter = std::function<void(const std::filesystem::path&)>;

  ScriptPlayer(KeyScript script, const Screen& screen, std::filesystem::path folder);

  // Writes the shots and states that stand at the head of the script, in order.
  void carryOutActions(const StateWriter& writeState);

  bool finished() { return !head(); }
  bool atKey() { return head() && head()->kind == ScriptToken::Kind::Key; }
  bool atPointer() { return head() && head()->kind == ScriptToken::Kind::Pointer; }

  std::string takeKey();            // the head must be a key
  PointerEvent takePointerEvent();  // the head's next pointer event; the head must be a pointer
  void takeIdle();                  // one empty request of the head's idle count

 private:
  // The token at the head, read when the one before it was taken; nothing at the end.
  const std::optional<ScriptToken>& head();
  void dropHead() { headRead_ = false; }
  // Where a shot or state goes; only a regular file or a new one is written.
  std::filesystem::path target(const std::string& file) const;

  KeyScript script_;
  std::optional<ScriptToken> head_;
  bool headRead_ = false;
  int idleTaken_ = 0;
  std::size_t pointerTaken_ = 0;
  const Screen& screen_;
  std::filesystem::path folder_;
};

}  // namespace qw
