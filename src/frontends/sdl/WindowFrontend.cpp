/*
 * Hands the SDL window out as a plain Frontend that the caller owns.
 */
#include "frontends/sdl/WindowFrontend.h"

#include "frontends/sdl/SdlFrontend.h"

namespace qw {

std::unique_ptr<Frontend> openWindow(const Screen& screen, const WindowOptions& options) {
  return std::make_unique<SdlFrontend>(screen, options);
}

}  // namespace qw
