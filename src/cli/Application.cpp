#include "cli/Application.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "app/EditorRun.h"
#include "cli/CHeaderExport.h"
#include "cli/CommandLine.h"
#include "cli/MenuStart.h"
#include "cli/PngExport.h"
#include "cli/QuiltExports.h"
#include "cli/RecordList.h"
#include "cli/SheetExport.h"
#include "cli/WindowLoader.h"
#include "editor/Editor.h"
#include "files/QuiltFile.h"
#include "frontends/headless/HeadlessFrontend.h"
#include "platform/BackgroundTask.h"
#include "platform/Platform.h"
#include "platform/RecoveryHost.h"
#include "script/KeyScript.h"
#include "script/ScriptSource.h"
#include "script/ScriptedFrontend.h"

namespace qw {
namespace {

// The folder worked in, by the name that needs no path: the file services hold it open, and a
// folder removed before the start has no path to be found by.
const std::filesystem::path kCurrentFolder = ".";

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
  return withScript(std::move(script), folder, [window](const Screen& screen) {
    return openWindowFromModule(screen, window);
  });
}

// The display failed under the window: the run cannot unwind, so it ends here.
void endOnLostDisplay(const std::string& message) {
  std::exit(endOfRun(ProgramExit(RunEnd::DisplayLost, message)));
}

WindowOptions windowOptions(const ProgramOptions& options) {
  return {options.scale, options.fullscreen,
          options.acceleratedRenderer ? WindowRenderer::Accelerated : WindowRenderer::Software,
          endOnLostDisplay};
}

// The script of the options, checked whole before anything is shown; a pipe or a device is
// checked as it plays.
std::optional<KeyScript> scriptOf(const ProgramOptions& options) {
  std::optional<KeyScript> script;
  if (options.keys) script.emplace(scriptText(*options.keys));
  if (options.keysFile) script.emplace(openScriptFile(*options.keysFile));
  if (script) script->check();
  return script;
}

std::optional<MenuStart> menuStart() {
  const std::optional<std::filesystem::path> home = homeFolder();
  if (!home) return std::nullopt;
  return MenuStart{*home, installedExamples()};
}

// The folder the editor works in: the current one, by its name that needs no path, or the menu
// start's own folder.
std::filesystem::path folderToWorkIn(const ProgramOptions& options) {
  std::error_code removed;
  const std::filesystem::path current = std::filesystem::current_path(removed);
  if (removed) return kCurrentFolder;
  const std::filesystem::path folder =
      workFolder(current, options.argument, menuStart(), std::cerr);
  return folder == current ? kCurrentFolder : folder;
}

bool recoveryAsked(const ProgramOptions& options) {
  return options.recovery.value_or(!options.headless) || options.listRecords ||
         options.recordToOpen;
}

// The store of this user's records, writing on a thread of its own; none without a home.
std::optional<RecoveryStore> userRecoveryStore() {
  const std::optional<std::filesystem::path> folder = recoveryFolderOfUser();
  if (!folder) return std::nullopt;
  return RecoveryStore(*folder, std::cerr, RecordOwnership{thisRunsOwner(), ownerMayRun},
                       runOnOwnThread);
}

// Readies the editor to keep its unsaved tile, when the options and the environment allow, with
// the record chosen to open, if any.
std::function<void(Editor&)> recoveryPreparation(const ProgramOptions& options,
                                                 std::optional<FoundRecord> opening) {
  if (!recoveryAsked(options)) return {};
  auto store = std::make_shared<std::optional<RecoveryStore>>(userRecoveryStore());
  if (!*store) {
    complain("neither XDG_STATE_HOME nor HOME is set, so the unsaved tile is not kept");
    return {};
  }
  auto chosen = std::make_shared<std::optional<FoundRecord>>(std::move(opening));
  return [store, chosen](Editor& editor) {
    editor.recovery.emplace(std::move(**store));
    editor.recovery->opening = std::move(*chosen);
  };
}

// --recover N: the record, and the folder its tile is in (the current one when that is gone).
struct ChosenRecord {
  FoundRecord found;
  std::filesystem::path folder;
};

// --recover: the list, or the record to open; the exit status when the run ends here.
std::variant<int, ChosenRecord> takeRecoverOption(const ProgramOptions& options) {
  std::optional<RecoveryStore> store = userRecoveryStore();
  if (!store) return complain("neither XDG_STATE_HOME nor HOME is set, so no tile is kept");
  if (options.listRecords) {
    listRecords(*store, std::cout);
    return 0;
  }
  std::optional<FoundRecord> found = chooseRecord(*store, *options.recordToOpen, std::cerr);
  if (!found) return exitStatus(RunEnd::FailureReported);
  std::optional<std::filesystem::path> folder = recordFolder(*found);
  if (!folder) {
    std::cerr << "quiltworks: the tile's folder is gone; it opens in the current folder\n";
    folder = kCurrentFolder;
  }
  return ChosenRecord{std::move(*found), *folder};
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
    if (options.exportPng && isQuiltFileName(options.argument))
      return exportQuiltPicture(*options.exportPng, options.argument, kCurrentFolder, std::cerr);
    if (options.exportPng) {
      return exportTilePng(*options.exportPng, options.argument, kCurrentFolder, std::cerr);
    }
    if (options.exportTmx)
      return exportQuiltMap(*options.exportTmx, options.argument, kCurrentFolder, std::cerr);
    if (options.exportC) {
      return exportTileHeader(*options.exportC, options.argument, std::filesystem::current_path(),
                              std::cerr);
    }
    if (options.exportSheet) {
      return exportTileSheet(*options.exportSheet, options.argument,
                             std::filesystem::current_path(), std::cerr, options.transparentColour);
    }
    script = scriptOf(options);
  } catch (const UsageError& error) {
    return complain(std::string(error.what()) + " (see --help)");
  } catch (const ProgramExit& end) {
    return endOfRun(end);
  }
  std::optional<FoundRecord> opening;
  std::filesystem::path folder;
  if (options.listRecords || options.recordToOpen) {
    std::variant<int, ChosenRecord> taken = takeRecoverOption(options);
    if (const int* status = std::get_if<int>(&taken)) return *status;
    ChosenRecord& chosen = std::get<ChosenRecord>(taken);
    opening = std::move(chosen.found);
    folder = chosen.folder;
  } else {
    folder = folderToWorkIn(options);
  }
  const std::function<void(Editor&)> prepare = recoveryPreparation(options, std::move(opening));
  if (options.headless) {
    return runEditorOn(folder, headlessFactory(std::move(script), folder), options.argument,
                       prepare);
  }
  try {
    return runEditorOn(folder, windowFactory(std::move(script), folder, windowOptions(options)),
                       options.argument, prepare);
  } catch (const DisplayUnavailable& error) {
    return endOfRun(ProgramExit(RunEnd::NoDisplay, std::string("cannot open a window (") +
                                                       error.what() +
                                                       "); use --headless to run without one"));
  }
}

namespace {

int runCheckedHeadless(const std::filesystem::path& folder, std::string_view script,
                       std::string_view commandLine, const std::function<void(Editor&)>& prepare) {
  KeyScript tokens(scriptText(std::string(script)));
  try {
    tokens.check();
  } catch (const KeyScriptError& error) {
    return endOfRun(error);
  }
  return runEditorOn(folder, headlessFactory(std::move(tokens), folder), std::string(commandLine),
                     prepare);
}

}  // namespace

int runHeadless(const std::filesystem::path& folder, std::string_view script,
                std::string_view commandLine) {
  return runCheckedHeadless(folder, script, commandLine, {});
}

int runHeadlessKeepingRecords(const std::filesystem::path& folder, std::string_view script,
                              const std::filesystem::path& records) {
  return runCheckedHeadless(folder, script, {}, [&records](Editor& editor) {
    editor.recovery.emplace(RecoveryStore(
        records, std::cerr, RecordOwnership{thisRunsOwner(), ownerMayRun}, runOnOwnThread));
  });
}

}  // namespace qw
