#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Files.h"
#include "platform/Frontend.h"
#include "platform/Random.h"
#include "platform/Screen.h"

namespace qw {

// Everything the editor takes from the machine, in one object: the screen, the files, the
// random numbers and the front end that shows the screen and brings the keys.
class Platform {
 public:
  using FrontendFactory = std::function<std::unique_ptr<Frontend>(const Screen&)>;
  using CloseAnswer = std::function<void()>;

  Platform(std::filesystem::path folder, const FrontendFactory& makeFrontend,
           std::string commandLine = {});

  Screen screen;
  Files files;

  Frontend& frontend() { return *frontend_; }

  // Keyboard. Every key request first takes the requests that stand before the next key: a quit
  // ends the run with status 0, a close goes to the close answer.
  std::string pollKey();
  bool waitKey(std::optional<double> seconds = std::nullopt);
  // One whole key, waiting: an extended key's scan code comes with it and cannot linger for a
  // later read.
  std::string readKey();
  // One key character, waiting; an extended key gives character 0 here and its scan-code
  // character to the next call.
  char readKeyChar();
  void waitRetrace() { frontend_->waitRetrace(); }
  void pause(double seconds) { frontend_->pause(seconds); }
  void beep() { frontend_->beep(); }

  // Random numbers and time.
  double randomUnit() { return random_.randomUnit(); }
  void seedRandom() { random_.seed(frontend_->secondsSinceMidnight()); }
  double secondsSinceMidnight() { return frontend_->secondsSinceMidnight(); }

  // The program's argument: leading blanks skipped, a-z upper-cased.
  std::string commandLineText() const;
  // The same with its letters as typed, for the folders of a path.
  std::string commandLineAsTyped() const;

  // Who answers the user's request to close: it ends the run by throwing ProgramExit, or lets
  // the run go on. Without one a request ends the run with status 0.
  void setCloseAnswer(CloseAnswer answer) { closeAnswer_ = std::move(answer); }

 private:
  // Takes the requests that stand first, if any: true when they were closes that the run
  // outlived.
  bool answerEndRequests();
  double secondsSince(double start);

  CloseAnswer closeAnswer_;
  std::unique_ptr<Frontend> frontend_;
  Random random_;
  std::string commandLine_;
  std::optional<char> pendingKeyChar_;
};

}  // namespace qw
