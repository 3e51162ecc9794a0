#include "cli/WindowLoader.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string>

#include "frontends/sdl/WindowModule.h"

namespace qw {
namespace {

namespace fs = std::filesystem;

// Only where the program itself lies: the module is never looked for on a search path that the
// environment could point elsewhere.
QuiltworksWindowOpener loadOpener() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) throw DisplayUnavailable("the program's own folder cannot be read");
  const fs::path folder = program.parent_path();
  const std::array<fs::path, 2> places{
      folder.parent_path() / "lib" / "quiltworks" / "frontends" / kWindowModuleName,
      folder / kWindowModuleName};
  std::string reasons;
  for (const fs::path& place : places) {
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      if (fs::exists(place, error)) reasons = dlerror();
      continue;
    }
    // Kept loaded for the rest of the run: the front end's code lives in it.
    if (void* opener = dlsym(module, kWindowOpenerSymbol))
      return reinterpret_cast<QuiltworksWindowOpener>(opener);
    reasons = place.string() + " is not the window module";
  }
  throw DisplayUnavailable(reasons.empty() ? std::string("the window module ") + kWindowModuleName +
                                                 " is not installed beside the program"
                                           : reasons);
}

}  // namespace

std::unique_ptr<Frontend> openWindowFromModule(const Screen& screen, const WindowOptions& options) {
  std::unique_ptr<Frontend> window;
  loadOpener()(screen, options, window);
  return window;
}

}  // namespace qw
