#include "app/AnnouncingFrontend.h"

#include <utility>

#include "editor/Keys.h"

namespace qw {

void AnnouncingFrontend::tellWhatTheLastKeyDid() {
  if (!before_ || stroke_ || editor_ == nullptr) return;
  // The main loop keeps its key as LastKey; a key a screen of a command read leaves it as it was.
  const bool command = editor_->state.LastKey == key_;
  const std::string words =
      announcement(*before_, spokenStateOf(*editor_), command ? key_ : std::string());
  before_.reset();
  if (!words.empty()) listener_(words);
}

void AnnouncingFrontend::keyGiven(std::string key) {
  if (editor_ == nullptr) return;
  if (!before_) before_ = spokenStateOf(*editor_);
  key_ = keys::upperCased(key);
}

std::string AnnouncingFrontend::pollKey() {
  tellWhatTheLastKeyDid();
  std::string key = inside_->pollKey();
  if (!key.empty()) keyGiven(key);
  return key;
}

bool AnnouncingFrontend::waitKey(std::optional<double> seconds) {
  tellWhatTheLastKeyDid();
  return inside_->waitKey(seconds);
}

std::optional<PointerEvent> AnnouncingFrontend::takePointerEvent() {
  tellWhatTheLastKeyDid();
  std::optional<PointerEvent> event = inside_->takePointerEvent();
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
