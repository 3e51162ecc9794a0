#pragma once

#include <memory>

#include "frontends/sdl/WindowFrontend.h"

namespace qw {

// The window's front end, from the window module beside the program (the build) or in
// ../lib/quiltworks/frontends/ (an install). Throws DisplayUnavailable when the module cannot be
// loaded.
std::unique_ptr<Frontend> openWindowFromModule(const Screen& screen, const WindowOptions& options);

}  // namespace qw
