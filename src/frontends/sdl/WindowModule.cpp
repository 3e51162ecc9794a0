/*
 * Exports openWindow under an unmangled name; ownership leaves through the reference parameter.
 */
#include "frontends/sdl/WindowModule.h"

extern "C" __attribute__((visibility("default"))) void quiltworks_open_window(
    const qw::Screen& screen, const qw::WindowOptions& options,
    std::unique_ptr<qw::Frontend>& window) {
  window = qw::openWindow(screen, options);
}
