/*
 * Walks a key script with one token of lookahead: head() fetches a token only when headRead_ is
 * false, and dropHead() just clears that flag. carryOutActions() uses up shots and states and
 * stops at the first token of another kind. The caller then checks that kind and calls the
 * matching take method. Pointer and idle tokens can stay at the head over several calls, counted
 * by pointerTaken_ and idleTaken_.
 */
#include "script/ScriptPlayer.h"

#include <sys/stat.h>

#include <utility>

#include "codecs/PngEncoder.h"
#include "platform/Failure.h"
#include "platform/ReplacementFile.h"
#include "script/ScreenShot.h"

namespace qw {

ScriptPlayer::ScriptPlayer(KeyScript script, const Screen& screen, std::filesystem::path folder)
    : script_(std::move(script)), screen_(screen), folder_(std::move(folder)) {}

const std::optional<ScriptToken>& ScriptPlayer::head() {
  if (!headRead_) {
    head_ = script_.next();
    headRead_ = true;
  }
  return head_;
}

void ScriptPlayer::carryOutActions(const StateWriter& writeState) {
  while (!finished()) {
    const ScriptToken& token = *head();
    if (token.kind == ScriptToken::Kind::Shot) {
      writeScriptFile(target(token.file), screenPng(screen_));
    } else if (token.kind == ScriptToken::Kind::State) {
      if (!writeState)
        throw ProgramExit(RunEnd::ScriptOutput, "key script: no editor state to write");
      writeState(target(token.file));
    } else {
      return;
    }
    dropHead();
  }
}

std::string ScriptPlayer::takeKey() {
  // Reads head_ directly, so an earlier check such as atKey() must already have fetched the token.
  std::string key = std::move(head_->key);
  dropHead();
  return key;
}

PointerEvent ScriptPlayer::takePointerEvent() {
  const std::vector<PointerEvent>& events = head()->pointerEvents;
  const PointerEvent event = events[pointerTaken_];
  // With three events the counter runs 1, 2, 3; the third call resets it and drops the token.
  if (++pointerTaken_ == events.size()) {
    pointerTaken_ = 0;
    dropHead();
  }
  return event;
}

void ScriptPlayer::takeIdle() {
  // An idle count of 3 keeps the token for two calls and drops it on the third.
  if (++idleTaken_ < head()->idleCount) return;
  idleTaken_ = 0;
  dropHead();
}

void writeScriptFile(const std::filesystem::path& path, std::string_view bytes) {
  try {
    ReplacementFile file(path);
    file.write(bytes);
    file.commit();
  } catch (const Failure& failure) {
    throw ProgramExit(RunEnd::ScriptOutput, "key script: cannot write " + path.string() + ": " +
                                                std::string(failureMessage(failure.code())));
  }
}

// Writing to a FIFO or a device would wait for a reader or reach what is no file at all.
std::filesystem::path ScriptPlayer::target(const std::string& file) const {
  std::filesystem::path path = folder_ / file;
  struct stat status {};
  // A failed stat lets the path through, so a new file can be made; stat follows links, so a link
  // to a device is refused.
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw ProgramExit(RunEnd::ScriptOutput,
                      "key script: cannot write " + path.string() + ": not a regular file");
  return path;
}

}  // namespace qw
