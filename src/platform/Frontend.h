#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/EndRequest.h"
#include "platform/Failure.h"
#include "platform/PointerEvent.h"

namespace qw {

// What the program needs of a display and keyboard beyond the screen memory: the retrace, the
// key stream, the clock and the bell. The live ones are the SDL window, the web page and the
// headless clock; a key script plays in front of any of them (ScriptedFrontend). A request to
// close or quit is an entry of the key stream, taken by the Platform at a key request.
class Frontend {
 public:
  virtual ~Frontend() = default;

  // Waits for the start of the next display frame (70 Hz) and shows the screen if it changed.
  virtual void waitRetrace() = 0;

  // The next key, or "" when none is waiting or a request or a pointer event stands before it:
  // one character, or character 0 and the scan code.
  virtual std::string pollKey() = 0;

  // Waits until a key, a request or a pointer event is waiting (left unread) or the seconds
  // have passed; true when one waits.
  virtual bool waitKey(std::optional<double> seconds) = 0;

  // The request that stands first in the key stream, taken; nothing when a key, a pointer event
  // or nothing stands there.
  virtual std::optional<EndRequest> takeEndRequest() = 0;

  // The pointer event that stands first in the key stream, taken; nothing when a key, a request
  // or nothing stands there. A front end without a pointer has none.
  virtual std::optional<PointerEvent> takePointerEvent() { return std::nullopt; }

  // Where the pointer shows as a crosshair (the screen's drawing areas); an arrow elsewhere.
  virtual void setCrosshairAreas(const std::vector<ScreenArea>& /*areas*/) {}

  // Shows the screen if it changed since it was last shown.
  virtual void show() = 0;

  // An empty key request answered in front of this front end (a script's <idle>) that no wait
  // came before: shows what changed and lets the display frame go by, so that a screen polling
  // in a loop does not spin. A virtual clock stays where it is.
  virtual void idleFrame() = 0;

  // Between the key requests of long work (a picture's decode): shows what changed and takes in
  // what came meanwhile, without waiting; true when an Escape key stood first, which is then
  // taken. Every other key waits for the next key request. A front end that cannot be asked
  // so says false.
  virtual bool takeEscapeDuringWork() { return false; }

  // A fixed pause that no key ends.
  virtual void pause(double seconds) = 0;

  virtual double secondsSinceMidnight() = 0;
  virtual void beep() = 0;

  // Keeps the text screen of a failure report in view until a key or a request comes.
  virtual void holdFailureScreen() = 0;

  // The tile's name and whether it has unsaved changes, for the window title.
  virtual void showTileStatus(const std::string& /*name*/, bool /*unsaved*/) {}
};

}  // namespace qw
