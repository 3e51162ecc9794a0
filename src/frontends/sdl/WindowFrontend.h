#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Failure.h"
#include "platform/Frontend.h"
#include "platform/Screen.h"

namespace qw {

// How the window draws: in the program on the CPU (small and quick to start), or through the
// graphics driver (OpenGL and the like, which may run on the CPU too).
enum class WindowRenderer { Software, Accelerated };

// Ends the program when the display fails under the window (an X error): it cannot wait for the
// run to unwind, since the display library's handler must not return.
using DisplayLost = void (*)(const std::string& message);

struct WindowOptions {
  int scale = 3;  // lowered to the largest that fits the screen
  bool fullscreen = false;
  WindowRenderer renderer = WindowRenderer::Software;
  DisplayLost displayLost = nullptr;  // none: the message, then status 1
};

// No window could be opened: no display, or SDL could not use it.
class DisplayUnavailable : public ProgramExit {
 public:
  explicit DisplayUnavailable(const std::string& message)
      : ProgramExit(RunEnd::NoDisplay, message) {}
};

// The front end of a desktop window showing the screen. Throws DisplayUnavailable. What the
// window is built on stays behind this.
std::unique_ptr<Frontend> openWindow(const Screen& screen, const WindowOptions& options);

}  // namespace qw
