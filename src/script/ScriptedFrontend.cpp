/*
 * Answers key requests from the script, and from the live front end once the script is used up.
 * Such a request goes through playing() first, which leaves a key, pointer or idle token at the
 * head, or nothing. waitKey() only reports that input stands ready; pollKey() and
 * takePointerEvent() take it.
 */
#include "script/ScriptedFrontend.h"

#include <utility>

namespace qw {

ScriptedFrontend::ScriptedFrontend(std::unique_ptr<Frontend> live, KeyScript script,
                                   const Screen& screen, std::filesystem::path folder)
    : live_(std::move(live)), player_(std::move(script), screen, std::move(folder)) {}

// A script with only a shot left writes it and gives false, so the live front end answers that
// same request.
bool ScriptedFrontend::playing() {
  player_.carryOutActions(stateWriter_);
  return !player_.finished();
}

void ScriptedFrontend::waitRetrace() {
  waitedSincePoll_ = true;
  live_->waitRetrace();
}

void ScriptedFrontend::pause(double seconds) {
  waitedSincePoll_ = true;
  live_->pause(seconds);
}

std::string ScriptedFrontend::pollKey() {
  const bool waited = std::exchange(waitedSincePoll_, false);
  if (!playing()) return live_->pollKey();
  if (player_.atKey()) return player_.takeKey();
  if (player_.atPointer()) return {};  // taken by takePointerEvent
  player_.takeIdle();
  // Skipped when a retrace, pause or key wait has come since the last poll.
  if (!waited) live_->idleFrame();
  return {};
}

std::optional<PointerEvent> ScriptedFrontend::takePointerEvent() {
  if (!playing()) return live_->takePointerEvent();
  if (!player_.atPointer()) return std::nullopt;
  return player_.takePointerEvent();
}

// A timed wait that meets an idle request runs out; an untimed one skips it.
bool ScriptedFrontend::waitKey(std::optional<double> seconds) {
  waitedSincePoll_ = true;
  live_->show();
  while (playing()) {
    if (player_.atKey() || player_.atPointer()) return true;
    player_.takeIdle();
    if (seconds) {
      live_->pause(*seconds);
      return false;
    }
  }
  return live_->waitKey(seconds);
}

bool ScriptedFrontend::takeEscapeDuringWork() {
  // A shot right after the key that began the work is written here, before the work ends.
  if (playing()) return false;
  return live_->takeEscapeDuringWork();
}

void ScriptedFrontend::holdFailureScreen() {
  if (!playing()) live_->holdFailureScreen();
}

}  // namespace qw
