#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/PointerEvent.h"

namespace qw {

// What the program needs of a display and keyboard beyond the screen memory: the retrace, the
// keys, the clock and the bell. Two implementations: the SDL window and the headless runner.
// An exhausted key script throws ProgramExit; a request to close the window goes to the close
// listener.
class Frontend {
 public:
  using StateWriter = std::function<void(const std::filesystem::path&)>;
  using CloseListener = std::function<void()>;

  virtual ~Frontend() = default;

  // Waits for the start of the next display frame (70 Hz) and shows the screen if it changed.
  virtual void waitRetrace() = 0;

  // The next key, or "" when none is waiting or a pointer event stands before it: one
  // character, or character 0 and the scan code.
  virtual std::string pollKey() = 0;

  // Waits until a key or a pointer event is waiting (left unread) or the seconds have passed;
  // true when one waits.
  virtual bool waitKey(std::optional<double> seconds) = 0;

  // The pointer event that stands first among the keys, taken; nothing when a key or nothing
  // stands there. A front end without a pointer has none.
  virtual std::optional<PointerEvent> takePointerEvent() { return std::nullopt; }

  // Where the pointer shows as a crosshair (the screen's drawing areas); an arrow elsewhere.
  virtual void setCrosshairAreas(const std::vector<ScreenArea>& /*areas*/) {}

  // A fixed pause that no key ends.
  virtual void pause(double seconds) = 0;

  virtual double secondsSinceMidnight() = 0;
  virtual void beep() = 0;

  // Keeps the text screen of a failure report in view until a key or the window's close.
  virtual void holdFailureScreen() = 0;

  // The tile's name and whether it has unsaved changes, for the window title.
  virtual void showTileStatus(const std::string& /*name*/, bool /*unsaved*/) {}

  // Who writes the editor state for a script's <state:FILE> token.
  void setStateWriter(StateWriter writer) { stateWriter_ = std::move(writer); }

  // Who decides what the user's request to close the window does (its close button, or the
  // window manager's Alt+F4). The listener ends the run by throwing ProgramExit, or lets it go
  // on; with no listener a request ends the run with status 0.
  void setCloseListener(CloseListener listener) { closeListener_ = std::move(listener); }

 protected:
  const StateWriter& stateWriter() const { return stateWriter_; }

  // The user asked to close the window.
  void requestClose() {
    if (!closeListener_) throw ProgramExit{0};
    closeListener_();
  }

 private:
  StateWriter stateWriter_;
  CloseListener closeListener_;
};

}  // namespace qw
