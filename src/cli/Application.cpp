#include "cli/Application.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/EditorRun.h"
#include "cli/CommandLine.h"
#include "cli/HeaderExport.h"
#include "cli/MenuStart.h"
#include "cli/PaletteExport.h"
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
#include "platform/TerminalText.h"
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

WindowOptions windowOptions(const ProgramOptions& options) {
  return {options.scale, options.fullscreen,
          options.acceleratedRenderer ? WindowRenderer::Accelerated : WindowRenderer::Software};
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

// The current folder by its whole path, which the exports name files by; by "." when it is gone,
// so that an export there fails as a read there fails instead of ending the program.
std::filesystem::path currentFolder() {
  std::error_code removed;
  const std::filesystem::path current = std::filesystem::current_path(removed);
  return removed ? kCurrentFolder : current;
}

std::optional<MenuStart> menuStart() {
  const std::optional<std::filesystem::path> home = homeFolder();
  if (!home) return std::nullopt;
  return MenuStart{*home, installedExamples()};
}

// The folder the editor works in: the current one, by its name that needs no path, or the menu
// start's own folder.
std::filesystem::path folderToWorkIn(const ProgramOptions& options) {
  const std::filesystem::path current = currentFolder();
  if (current == kCurrentFolder) return kCurrentFolder;  // it is gone
  const std::filesystem::path folder = workFolder(current, options.argument, menuStart());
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
  return RecoveryStore(*folder, standardError(), RecordOwnership{thisRunsOwner(), ownerMayRun},
                       runOnOwnThread);
}

// Readies the editor to keep its unsaved tile, when the options and the environment allow, with
// the record chosen to open, if any.
std::function<void(Editor&)> recoveryPreparation(const ProgramOptions& options,
                                                 std::optional<FoundRecord> opening) {
  if (!recoveryAsked(options)) return {};
  auto store = std::make_shared<std::optional<RecoveryStore>>(userRecoveryStore());
  if (!*store) {
    writeProgramLine("neither XDG_STATE_HOME nor HOME is set, so the unsaved tile is not kept");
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

// The end of a run that wrote on standard output: a full disk or a closed pipe there is a
// failure, not a finished run.
int endOfOutput() {
  std::cout.flush();
  if (!std::cout) throw ProgramExit(RunEnd::OutputLost, "cannot write the standard output");
  return exitStatus(RunEnd::Finished);
}

// --recover: the list (nothing to open then), or the record to open.
std::optional<ChosenRecord> takeRecoverOption(const ProgramOptions& options) {
  std::optional<RecoveryStore> store = userRecoveryStore();
  if (!store) {
    throw ProgramExit(RunEnd::NoRecordFolder,
                      "neither XDG_STATE_HOME nor HOME is set, so no tile is kept");
  }
  if (options.listRecords) {
    listRecords(*store, std::cout);
    return std::nullopt;
  }
  FoundRecord found = chooseRecord(*store, *options.recordToOpen);
  std::optional<std::filesystem::path> folder = recordFolder(found);
  if (!folder) {
    writeProgramLine("the tile's folder is gone; it opens in the current folder");
    folder = kCurrentFolder;
  }
  return ChosenRecord{std::move(found), *folder};
}

// The run the options ask for; its exit status. A run that ends otherwise throws ProgramExit.
int runProgram(const ProgramOptions& options) {
  if (options.help) {
    std::cout << usageText();
    return endOfOutput();
  }
  if (options.version) {
    std::cout << "quiltworks " << QUILTWORKS_VERSION << '\n';
    return endOfOutput();
  }
  if (options.exportPng && isQuiltFileName(options.argument)) {
    exportQuiltPicture(*options.exportPng, options.argument, kCurrentFolder);
    return exitStatus(RunEnd::Finished);
  }
  if (options.exportPng) {
    exportTilePng(*options.exportPng, options.argument, kCurrentFolder);
    return exitStatus(RunEnd::Finished);
  }
  if (options.exportTmx) {
    exportQuiltMap(*options.exportTmx, options.argument, kCurrentFolder);
    return exitStatus(RunEnd::Finished);
  }
  if (options.exportC) {
    exportHeader(*options.exportC, options.arguments, currentFolder());
    return exitStatus(RunEnd::Finished);
  }
  if (options.exportPalette) {
    exportPalette(*options.exportPalette, currentFolder());
    return exitStatus(RunEnd::Finished);
  }
  if (options.exportSheet) {
    exportTileSheet(*options.exportSheet, options.argument, currentFolder(),
                    options.transparentColour);
    return exitStatus(RunEnd::Finished);
  }
  std::optional<KeyScript> script = scriptOf(options);
  std::optional<FoundRecord> opening;
  std::filesystem::path folder;
  if (options.listRecords || options.recordToOpen) {
    std::optional<ChosenRecord> chosen = takeRecoverOption(options);
    if (!chosen) return endOfOutput();
    opening = std::move(chosen->found);
    folder = chosen->folder;
  } else {
    folder = folderToWorkIn(options);
  }
  const std::function<void(Editor&)> prepare = recoveryPreparation(options, std::move(opening));
  if (options.headless) {
    return runEditorOn(folder, headlessFactory(std::move(script), folder), options.argument,
                       prepare);
  }
  return runEditorOn(folder, windowFactory(std::move(script), folder, windowOptions(options)),
                     options.argument, prepare);
}

}  // namespace

int runApplication(int argc, char** argv) {
  try {
    return runProgram(parseProgramOptions(std::span<const char* const>(argv + 1, argv + argc)));
  } catch (const ProgramExit& end) {
    return endOfRun(end);
  }
}

namespace {

int runCheckedHeadless(const std::filesystem::path& folder, std::string_view script,
                       std::string_view commandLine, const std::function<void(Editor&)>& prepare) {
  KeyScript tokens(scriptText(std::string(script)));
  try {
    tokens.check();
  } catch (const ProgramExit& end) {
    return endOfRun(end);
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
        records, standardError(), RecordOwnership{thisRunsOwner(), ownerMayRun}, runOnOwnThread));
  });
}

}  // namespace qw
