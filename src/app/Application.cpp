#include "app/Application.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/EditorRun.h"
#include "app/PngExport.h"
#include "frontends/headless/HeadlessFrontend.h"
#include "frontends/sdl/WindowFrontend.h"
#include "platform/Platform.h"
#include "script/KeyScript.h"
#include "script/ScriptSource.h"
#include "script/ScriptedFrontend.h"

namespace qw {
namespace {

// The live front end, with the script, when there is one, played in front of it. The factory
// is called once, and the script moves into the front end made then.
Platform::FrontendFactory withScript(std::optional<KeyScript> script,
                                     const std::filesystem::path& folder,
                                     Platform::FrontendFactory makeLive) {
  auto held = std::make_shared<std::optional<KeyScript>>(std::move(script));
  return [held, folder, makeLive](const Screen& screen) -> std::unique_ptr<Frontend> {
    std::unique_ptr<Frontend> live = makeLive(screen);
    if (!*held) return live;
    return std::make_unique<ScriptedFrontend>(std::move(live), std::move(**held), screen, folder);
  };
}

Platform::FrontendFactory headlessFactory(std::optional<KeyScript> script,
                                          const std::filesystem::path& folder) {
  return withScript(std::move(script), folder,
                    [](const Screen&) { return std::make_unique<HeadlessFrontend>(); });
}

Platform::FrontendFactory windowFactory(std::optional<KeyScript> script,
                                        const std::filesystem::path& folder,
                                        const WindowOptions& window) {
  return withScript(std::move(script), folder,
                    [window](const Screen& screen) { return openWindow(screen, window); });
}

WindowOptions windowOptions(const ProgramOptions& options) {
  return {options.scale, options.fullscreen,
          options.acceleratedRenderer ? WindowRenderer::Accelerated : WindowRenderer::Software};
}

// The script of the options, checked whole before anything is shown.
std::optional<KeyScript> scriptOf(const ProgramOptions& options) {
  std::optional<KeyScript> script;
  if (options.keys) script.emplace(scriptText(*options.keys));
  if (options.keysFile) script.emplace(openScriptFile(*options.keysFile));
  if (script) script->check();
  return script;
}

}  // namespace

int runApplication(int argc, char** argv) {
  ProgramOptions options;
  std::optional<KeyScript> script;
  try {
    options = parseProgramOptions(std::span<const char* const>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << usageText();
      return 0;
    }
    if (options.version) {
      std::cout << "quiltworks " << QUILTWORKS_VERSION << '\n';
      return 0;
    }
    if (options.exportPng) {
      return exportTilePng(*options.exportPng, options.argument, std::filesystem::current_path(),
                           std::cerr);
    }
    script = scriptOf(options);
  } catch (const UsageError& error) {
    return complain(std::string(error.what()) + " (see --help)");
  } catch (const KeyScriptError& error) {
    return complain(error.what());
  }
  const std::filesystem::path folder = std::filesystem::current_path();
  if (options.headless) {
    return runEditorOn(folder, headlessFactory(std::move(script), folder), options.argument);
  }
  try {
    return runEditorOn(folder, windowFactory(std::move(script), folder, windowOptions(options)),
                       options.argument);
  } catch (const DisplayUnavailable& error) {
    return complain(std::string("cannot open a window (") + error.what() +
                    "); use --headless to run without one");
  }
}

int runHeadless(const std::filesystem::path& folder, std::string_view script,
                std::string_view commandLine) {
  KeyScript tokens(scriptText(std::string(script)));
  try {
    tokens.check();
  } catch (const KeyScriptError& error) {
    return complain(error.what());
  }
  return runEditorOn(folder, headlessFactory(std::move(tokens), folder), std::string(commandLine));
}

}  // namespace qw
