#pragma once

#include <memory>

#include "frontends/sdl/WindowFrontend.h"

// The window's front end is built as a module of its own, loaded only when a window is wanted,
// so that a headless run or an export never loads SDL and the display and sound libraries it
// brings. The module exports this one function; a failure to open is thrown as openWindow throws.
extern "C" {
using QuiltworksWindowOpener = void (*)(const qw::Screen& screen, const qw::WindowOptions& options,
                                        std::unique_ptr<qw::Frontend>& window);
}

namespace qw {

inline constexpr const char* kWindowModuleName = "quiltworks-window.so";
inline constexpr const char* kWindowOpenerSymbol = "quiltworks_open_window";

}  // namespace qw
