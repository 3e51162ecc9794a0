/*
 * Turns a parsed command line into one run of the program and gives back its exit status. Help,
 * version and picture export end early. Otherwise the key script is read and checked, then a
 * front-end factory and a function that readies the editor go to runEditorOn, which both the
 * windowed and the headless run share. A second entry point runs the editor headless on a script
 * passed as text, without the option parsing and without recovery.
 */
#include "app/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/CommandLine.h"
#include "app/EditorRun.h"
#include "app/PngExport.h"
#include "editor/Editor.h"
#include "frontends/headless/HeadlessFrontend.h"
#include "frontends/sdl/WindowFrontend.h"
#include "platform/Platform.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"
#include "script/ScriptSource.h"

namespace qw {
namespace {

// The factories are called once, and the script moves into the front end made then.
Platform::FrontendFactory headlessFactory(KeyScript script, const std::filesystem::path& folder) {
  // The script sits behind a shared pointer so the lambda stays copyable and can still move the
  // script out from its const call operator. Copies of the factory share that one script, so a
  // second call would find it already moved from.
  auto held = std::make_shared<KeyScript>(std::move(script));
  return [held, folder](const Screen& screen) {
    return std::make_unique<HeadlessFrontend>(screen, std::move(*held), folder);
  };
}

// Without a script the player stays empty and the window is opened with no keys to play.
Platform::FrontendFactory windowFactory(std::optional<KeyScript> script,
                                        const std::filesystem::path& folder,
                                        const WindowOptions& window) {
  auto held = std::make_shared<std::optional<KeyScript>>(std::move(script));
  return [held, folder, window](const Screen& screen) {
    std::optional<ScriptPlayer> player;
    // The first star reaches the optional, the second the script in it. Moving the script out
    // leaves the optional engaged, so this test would still pass on a second call.
    if (*held) player.emplace(std::move(**held), screen, folder);
    return openWindow(screen, window, std::move(player));
  };
}

WindowOptions windowOptions(const ProgramOptions& options) {
  return {options.scale, options.fullscreen,
          options.acceleratedRenderer ? WindowRenderer::Accelerated : WindowRenderer::Software};
}

// The script of the options, checked whole before anything is shown.
std::optional<KeyScript> scriptOf(const ProgramOptions& options) {
  // The parser refuses --keys together with --keys-file, so at most one of these two lines fills
  // the script.
  std::optional<KeyScript> script;
  if (options.keys) script.emplace(scriptText(*options.keys));
  if (options.keysFile) script.emplace(openScriptFile(*options.keysFile));
  if (script) script->check();
  return script;
}

KeyScript emptyScript() {
  return KeyScript(scriptText(""));
}

// $XDG_STATE_HOME/quiltworks, or ~/.local/state/quiltworks when that is unset or relative, as
// the desktop's base-directory rules have it; none without a home.
std::optional<std::filesystem::path> recoveryFolder() {
  const char* stateHome = std::getenv("XDG_STATE_HOME");
  // An empty value is not an absolute path either, so it falls through to HOME as an unset one
  // does.
  if (stateHome != nullptr && std::filesystem::path(stateHome).is_absolute())
    return std::filesystem::path(stateHome) / "quiltworks";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "state" / "quiltworks";
  return std::nullopt;
}

// Readies the editor to keep its unsaved tile, when the options and the environment allow.
std::function<void(Editor&)> recoveryPreparation(const ProgramOptions& options) {
  // An explicit --recovery or --no-recovery wins. With neither, a windowed run keeps the tile and
  // a headless one does not.
  if (!options.recovery.value_or(!options.headless)) return {};
  const std::optional<std::filesystem::path> folder = recoveryFolder();
  if (!folder) {
    // A missing folder does not stop the run: the status complain returns is dropped here, and the
    // empty function means there is nothing to prepare.
    complain("neither XDG_STATE_HOME nor HOME is set, so the unsaved tile is not kept");
    return {};
  }
  return [folder = *folder](Editor& editor) {
    editor.recovery.emplace(TileRecovery{RecoveryStore(folder, std::cerr), std::nullopt});
  };
}

}  // namespace

int runApplication(int argc, char** argv) {
  ProgramOptions options;
  std::optional<KeyScript> script;
  try {
    // Skips the program's name, so argc must be at least 1. The whole line is parsed before help
    // or version is looked at, so "--help --scale 99" is still a usage error.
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
    // Done before a front end exists, so a bad script ends the run with a message and no window.
    script = scriptOf(options);
  } catch (const UsageError& error) {
    return complain(std::string(error.what()) + " (see --help)");
  } catch (const KeyScriptError& error) {
    return complain(error.what());
  }
  const std::filesystem::path folder = std::filesystem::current_path();
  const std::function<void(Editor&)> prepare = recoveryPreparation(options);
  if (options.headless) {
    return runEditorOn(folder, headlessFactory(script ? std::move(*script) : emptyScript(), folder),
                       options.argument, prepare);
  }
  // Opening the display can fail where a headless run cannot, so this branch alone turns that
  // failure into a hint at --headless.
  try {
    return runEditorOn(folder, windowFactory(std::move(script), folder, windowOptions(options)),
                       options.argument, prepare);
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
