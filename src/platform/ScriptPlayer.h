#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Frontend.h"
#include "platform/KeyScript.h"
#include "platform/Screen.h"

namespace qw {

// A shot or state file of a script could not be written.
class ScriptOutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plays a key script to a front end. At every key request the front end first calls
// carryOutActions, then looks at what stands at the head: a key, an idle request or nothing.
class ScriptPlayer {
 public:
  ScriptPlayer(std::vector<ScriptToken> tokens, const Screen& screen, std::filesystem::path folder);

  // Writes the shots and states that stand at the head of the script, in order.
  void carryOutActions(const Frontend::StateWriter& writeState);

  bool finished() const { return next_ == tokens_.size(); }
  bool atKey() const { return !finished() && head().kind == ScriptToken::Kind::Key; }
  bool atIdle() const { return !finished() && head().kind == ScriptToken::Kind::Idle; }

  std::string takeKey();  // the head must be a key
  void takeIdle();        // one empty request of the head's idle count

 private:
  const ScriptToken& head() const { return tokens_[next_]; }
  std::filesystem::path target(const std::string& file) const { return folder_ / file; }

  std::vector<ScriptToken> tokens_;
  std::size_t next_ = 0;
  int idleTaken_ = 0;
  const Screen& screen_;
  std::filesystem::path folder_;
};

}  // namespace qw
