#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Frontend.h"
#include "platform/PointerEvent.h"
#include "platform/Random.h"
#include "platform/Screen.h"

namespace qw {

// What a key request of a screen that takes the pointer finds: a key, a pointer event, or
// nothing.
struct Input {
  std::string key;
  std::optional<PointerEvent> pointer;

  bool empty() const { return key.empty() && !pointer; }
};

// What a screen waiting for any key takes: a key, or a press of a pointer button.
struct AnyKey {
  std::string key;
  bool click = false;

  bool empty() const { return key.empty() && !click; }
};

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
  // ends the run with status 0, a close goes to the close answer. These take keys only: pointer
  // events met on the way are passed over.
  std::string pollKey();
  // Between the key requests of long work: shows the screen, answers the requests that came
  // (a quit ends the run) and tells whether Escape was pressed; other keys wait.
  bool escapeDuringWork();
  bool waitKey(std::optional<double> seconds = std::nullopt);
  // One whole key, waiting: an extended key's scan code comes with it and cannot linger for a
  // later read.
  std::string readKey();
  // One key character, waiting; an extended key gives character 0 here and its scan-code
  // character to the next call.
  char readKeyChar();

  // Keys and the pointer, for the screens that take both.
  Input pollInput();
  bool waitInput(std::optional<double> seconds = std::nullopt);
  // For the screens that wait for any key, where a click counts as that key. Other pointer
  // events are passed over.
  AnyKey pollAnyKey();
  AnyKey readAnyKey();
  // As readKeyChar, or a click: for the screens that count key characters.
  void readKeyCharOrClick();
  void setCrosshairAreas(const std::vector<ScreenArea>& areas) {
    frontend_->setCrosshairAreas(areas);
  }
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
  // Takes the requests and pointer events that stand first, if any: true when there were closes
  // that the run outlived.
  bool answerEndRequests();
  // Takes what stands before the next key, requests answered and pointer events passed over:
  // true when there was any.
  bool passOverToKey();
  bool waitPassingOver(std::optional<double> seconds, const std::function<bool()>& passOver);
  double secondsSince(double start);

  CloseAnswer closeAnswer_;
  std::unique_ptr<Frontend> frontend_;
  Random random_;
  std::string commandLine_;
  std::optional<char> pendingKeyChar_;
};

}  // namespace qw
