#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "page/KeyAnnouncer.h"
#include "platform/Frontend.h"

namespace qw {

// A front end that tells, in words, what each key it gave did: at the next key request after a
// key (or after a stroke of the pointer), the editor's state is compared with the state before
// it and the words go to the listener. Everything else passes to the front end inside.
class AnnouncingFrontend : public Frontend {
 public:
  using Listener = std::function<void(const std::string&)>;

  AnnouncingFrontend(std::unique_ptr<Frontend> inside, Listener listener)
      : inside_(std::move(inside)), listener_(std::move(listener)) {}

  // The editor whose state is told, from a blank screen; nothing is told before it is set.
  void follow(Editor& editor) {
    editor_ = &editor;
    before_ = SpokenState{};
    startOfRun_ = true;
  }

  void waitRetrace() override { inside_->waitRetrace(); }
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  std::optional<EndRequest> takeEndRequest() override { return inside_->takeEndRequest(); }
  std::optional<PointerEvent> takePointerEvent() override;
  bool takeEscapeDuringWork() override { return inside_->takeEscapeDuringWork(); }
  void setCrosshairAreas(const std::vector<ScreenArea>& areas) override {
    inside_->setCrosshairAreas(areas);
  }
  void show() override { inside_->show(); }
  void idleFrame() override { inside_->idleFrame(); }
  void pause(double seconds) override { inside_->pause(seconds); }
  double secondsSinceMidnight() override { return inside_->secondsSinceMidnight(); }
  void beep() override { inside_->beep(); }
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override {
    inside_->showTileStatus(name, unsaved);
  }

 private:
  // Tells what the key given last did, once.
  void tellWhatTheLastKeyDid();
  void keyGiven(std::string key);

  std::unique_ptr<Frontend> inside_;
  Listener listener_;
  Editor* editor_ = nullptr;
  std::optional<SpokenState> before_;  // while a key given has not been told
  std::string key_;
  bool stroke_ = false;      // a pointer button is held
  bool startOfRun_ = false;  // nothing has been told yet
};

}  // namespace qw
