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

struct WindowOptions {
  int scale = 3;  // lowered to the largest that fits the screen
  bool fullscreen = false;
  WindowRenderer renderer = WindowRenderer::Software;
};

// The front end of a desktop window showing the screen. When no window can be opened (no display,
// or SDL cannot use it) it throws ProgramExit (RunEnd::NoDisplay) with the reason; when the
// display fails under the window (an X error), the front end's next call throws ProgramExit
// (RunEnd::DisplayLost). What the
// window is built on stays behind this.
std::unique_ptr<Frontend> openWindow(const Screen& screen, const WindowOptions& options);

}  // namespace qw
