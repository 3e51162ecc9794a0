#include "app/Application.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/EditorRun.h"
#include "app/PngExport.h"
#include "platform/HeadlessFrontend.h"
#include "platform/KeyScript.h"
#include "platform/Platform.h"
#include "platform/ScriptPlayer.h"
#include "platform/WindowFrontend.h"

namespace qw {
namespace {

Platform::FrontendFactory headlessFactory(std::vector<ScriptToken> script,
                                          const std::filesystem::path& folder) {
  return [script = std::move(script), folder](const Screen& screen) {
    return std::make_unique<HeadlessFrontend>(screen, script, folder);
  };
}

Platform::FrontendFactory windowFactory(std::optional<std::vector<ScriptToken>> script,
                                        const std::filesystem::path& folder,
                                        const WindowOptions& window) {
  return [script = std::move(script), folder, window](const Screen& screen) {
    std::optional<ScriptPlayer> player;
    if (script) player.emplace(*script, screen, folder);
    return openWindow(screen, window, std::move(player));
  };
}

WindowOptions windowOptions(const ProgramOptions& options) {
  return {options.scale, options.fullscreen,
          options.acceleratedRenderer ? WindowRenderer::Accelerated : WindowRenderer::Software};
}

std::string readScriptFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw KeyScriptError("cannot read key script file " + name);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw KeyScriptError("cannot read key script file " + name);
  return text;
}

std::optional<std::vector<ScriptToken>> scriptOf(const ProgramOptions& options) {
  if (options.keys) return parseKeyScript(*options.keys);
  if (options.keysFile) return parseKeyScript(readScriptFile(*options.keysFile));
  return std::nullopt;
}

}  // namespace

int runApplication(int argc, char** argv) {
  ProgramOptions options;
  std::optional<std::vector<ScriptToken>> script;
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
    return runEditorOn(folder, headlessFactory(script.value_or(std::vector<ScriptToken>{}), folder),
                       options.argument);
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
  std::vector<ScriptToken> tokens;
  try {
    tokens = parseKeyScript(script);
  } catch (const KeyScriptError& error) {
    return complain(error.what());
  }
  return runEditorOn(folder, headlessFactory(std::move(tokens), folder), std::string(commandLine));
}

}  // namespace qw
