#include "page/AnnouncingFrontend.h"

#include <utility>

#include "editor/Keys.h"

namespace qw {

void AnnouncingFrontend::tellWhatTheLastKeyDid() {
  if (!before_ || stroke_ || editor_ == nullptr) return;
  const SpokenState after = spokenStateOf(*editor_);
  if (startOfRun_) {
    // The first screen is told by its texts alone.
    *before_ = after;
    before_->textRows.clear();
    before_->strokeTexts.clear();
    before_->pictureHash = 0;
    startOfRun_ = false;
  }
  const std::string words = announcement(*before_, after, key_);
  before_.reset();
  if (!words.empty()) listener_(words);
}

void AnnouncingFrontend::keyGiven(std::string key) {
  if (editor_ == nullptr) return;
  if (!before_) before_ = spokenStateOf(*editor_);
  // Only the main loop's keys are commands of the key table; a screen's own keys are not.
  key_ = editor_->pollingForCommand ? keys::upperCased(key) : std::string();
}

// The first screen is told once a poll has shown it: its words take longer to make than its
// frame. Polling leaves the editor's state as it was, so the words are the same.
std::string AnnouncingFrontend::pollKey() {
  const bool first = startOfRun_;
  if (!first) tellWhatTheLastKeyDid();
  std::string key = inside_->pollKey();
  if (first) tellWhatTheLastKeyDid();
  if (!key.empty()) keyGiven(key);
  return key;
}

bool AnnouncingFrontend::waitKey(std::optional<double> seconds) {
  tellWhatTheLastKeyDid();
  return inside_->waitKey(seconds);
}

std::optional<PointerEvent> AnnouncingFrontend::takePointerEvent() {
  // At the start, the poll that follows an empty take tells the first screen.
  const bool first = startOfRun_;
  if (!first) tellWhatTheLastKeyDid();
  std::optional<PointerEvent> event = inside_->takePointerEvent();
  if (first && event) tellWhatTheLastKeyDid();
  if (!event) return event;
  // A stroke, press to release, is told as one.
  keyGiven("");
  if (event->kind == PointerEvent::Kind::Press) stroke_ = true;
  if (event->kind == PointerEvent::Kind::Release) stroke_ = false;
  return event;
}

void AnnouncingFrontend::holdFailureScreen() {
  if (editor_ != nullptr && !before_) before_ = SpokenState{};
  tellWhatTheLastKeyDid();
  inside_->holdFailureScreen();
}

}  // namespace qw
