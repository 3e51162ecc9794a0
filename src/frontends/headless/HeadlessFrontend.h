#pragma once

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Frontend.h"
#include "platform/Screen.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"

namespace qw {

// No window: keys come from a script only, and time is a virtual clock that starts at midnight
// and moves only when the program waits. The run ends (ProgramExit{0}) at the first key request
// that finds the script used up.
class HeadlessFrontend : public Frontend {
 public:
  static constexpr double kRetraceSeconds = 1.0 / 70;

  HeadlessFrontend(const Screen& screen, KeyScript script, std::filesystem::path folder);

  void waitRetrace() override { clock_ += kRetraceSeconds; }
  std::string pollKey() override;
  bool waitKey(std::optional<double> seconds) override;
  std::optional<PointerEvent> takePointerEvent() override;
  void pause(double seconds) override { clock_ += std::max(0.0, seconds); }
  double secondsSinceMidnight() override;
  void beep() override {}
  // Takes no key, but writes the shots and states due now, so a script can capture the report.
  void holdFailureScreen() override;

 private:
  // Carries out the pending shots and states; ends the run when nothing is left.
  void beginKeyRequest();

  ScriptPlayer script_;
  double clock_ = 0;
};

}  // namespace qw
