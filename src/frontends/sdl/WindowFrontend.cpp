#include "frontends/sdl/WindowFrontend.h"

#include <utility>

#include "frontends/sdl/SdlFrontend.h"

namespace qw {

std::unique_ptr<Frontend> openWindow(const Screen& screen, const WindowOptions& options,
                                     std::optional<ScriptPlayer> script) {
  return std::make_unique<SdlFrontend>(screen, options, std::move(script));
}

}  // namespace qw
