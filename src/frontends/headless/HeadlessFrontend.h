#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "frontends/FrameClock.h"
#include "platform/Failure.h"
#include "platform/Frontend.h"

namespace qw {

// No window and no keyboard: time is a virtual clock that starts at midnight and moves only when
// the program waits. Keys come only from a script played in front of it (ScriptedFrontend), so a
// key request that reaches it ends the run (ProgramExit{0}).
class HeadlessFrontend : public Frontend {
 public:
  void waitRetrace() override { clock_ += FrameClock::kFrameSeconds; }
  std::string pollKey() override { throw ProgramExit{0}; }
  bool waitKey(std::optional<double> /*seconds*/) override { throw ProgramExit{0}; }
  std::optional<EndRequest> takeEndRequest() override { return std::nullopt; }
  void show() override {}
  void idleFrame() override {}
  void pause(double seconds) override { clock_ += std::max(0.0, seconds); }
  double secondsSinceMidnight() override;
  void beep() override {}
  void holdFailureScreen() override {}

 private:
  double clock_ = 0;
};

}  // namespace qw
