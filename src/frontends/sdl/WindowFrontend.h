#pragma once

#include <memory>
#include <stdexcept>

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

// No window could be opened: no display, or SDL could not use it.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The front end of a desktop window showing the screen. Throws DisplayUnavailable. What the
// window is built on stays behind this.
std::unique_ptr<Frontend> openWindow(const Screen& screen, const WindowOptions& options);

}  // namespace qw
