/*
 * Steps through a script's tokens with the index next_: shots and states are written as they reach
 * the head, while keys and idle requests stay there until the front end takes them.
 */
#include "platform/ScriptPlayer.h"

#include <utility>

#include "platform/PngWriter.h"

namespace qw {

ScriptPlayer::ScriptPlayer(std::vector<ScriptToken> tokens, const Screen& screen,
                           std::filesystem::path folder)
    : tokens_(std::move(tokens)), screen_(screen), folder_(std::move(folder)) {}

void ScriptPlayer::carryOutActions(const Frontend::StateWriter& writeState) {
  while (!finished()) {
    const ScriptToken& token = head();
    if (token.kind == ScriptToken::Kind::Shot) {
      try {
        writeScreenPng(target(token.file), screen_);
      } catch (const PngWriteError& error) {
        throw ScriptOutputError(std::string("key script: ") + error.what());
      }
    } else if (token.kind == ScriptToken::Kind::State) {
      if (!writeState) throw ScriptOutputError("key script: no editor state to write");
      writeState(target(token.file));
    } else {
      return;
    }
    // Reached only after a successful write, so a throw leaves the failed token at the head.
    ++next_;
  }
}

std::string ScriptPlayer::takeKey() {
  return tokens_[next_++].key;
}

void ScriptPlayer::takeIdle() {
  // A count of 3 keeps the token at the head for two calls; the third moves past it.
  if (++idleTaken_ < head().idleCount) return;
  idleTaken_ = 0;
  ++next_;
}

}  // namespace qw
