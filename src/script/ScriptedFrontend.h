#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/Frontend.h"
#include "platform/Screen.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"

namespace qw {

// A key script played in front of a live front end. At every key request (a poll or a wait) it
// first writes the shots and states due, then answers with the script's key, pointer event or
// idle request; once the script is used up, the live front end answers. Showing, the clock, the
// bell and the requests to close or quit are always the live front end's.
class ScriptedFrontend : public Frontend {
 public:
  ScriptedFrontend(std::unique_ptr<Frontend> live, KeyScript script, const Screen& screen,
                   std::filesystem::path folder);

  void waitRetrace() override;
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  std::optional<EndRequest> takeEndRequest() override { return live_->takeEndRequest(); }
  // A script's keys are not looked at: a decode it starts runs to its end.
  bool takeEscapeDuringWork() override;
  // The script's pointer events while it plays, then the live front end's.
  std::optional<PointerEvent> takePointerEvent() override;
  void setCrosshairAreas(const std::vector<ScreenArea>& areas) override {
    live_->setCrosshairAreas(areas);
  }
  void show() override { live_->show(); }
  void idleFrame() override { live_->idleFrame(); }
  void pause(double seconds) override;
  double secondsSinceMidnight() override { return live_->secondsSinceMidnight(); }
  void beep() override { live_->beep(); }
  // Takes no key from the script: writes the shots and states due, so a script can capture the
  // report, and holds the report on the live front end only once the script is used up.
  void holdFailureScreen() override;
  void showTileStatus(const std::string& name, bool unsaved) override {
    live_->showTileStatus(name, unsaved);
  }

  // Who writes the editor state for the script's <state:FILE> tokens; without one such a token
  // ends the run as a script output that cannot be written.
  void setStateWriter(ScriptPlayer::StateWriter writer) { stateWriter_ = std::move(writer); }

 private:
  // True while the script still has tokens, after writing the shots and states due.
  bool playing();

  std::unique_ptr<Frontend> live_;
  ScriptPlayer player_;
  ScriptPlayer::StateWriter stateWriter_;
  bool waitedSincePoll_ = false;
};

}  // namespace qw
