#include "app/EditorRun.h"

#include <iostream>
#include <new>
#include <utility>

#include "app/MainLoop.h"
#include "editor/StateJson.h"
#include "platform/Failure.h"
#include "platform/TerminalText.h"
#include "screens/ErrorReport.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"

namespace qw {
namespace {

constexpr int kBadUsage = 2;

}  // namespace

int complain(std::string_view message) {
  // Messages name files and echo arguments, which may hold any byte.
  std::cerr << "quiltworks: " << escapeControlCharacters(message) << '\n';
  return kBadUsage;
}

int runEditorOn(const std::filesystem::path& folder, const Platform::FrontendFactory& makeFrontend,
                std::string commandLine, const std::function<void(Editor&)>& prepare) {
  Platform platform(folder, makeFrontend, std::move(commandLine));
  Editor editor(platform);
  platform.frontend().setStateWriter([&editor](const std::filesystem::path& path) {
    writeScriptFile(path, stateToJson(editor.state));
  });
  if (prepare) prepare(editor);
  try {
    try {
      runEditor(editor);
    } catch (const Failure& failure) {
      reportFailure(platform, failure);
    } catch (const std::bad_alloc&) {
      reportFailure(platform, Failure(kOutOfMemory));
    }
  } catch (const ProgramExit& exit) {
    return exit.status;
  } catch (const ScriptOutputError& error) {
    return complain(error.what());
  } catch (const KeyScriptError& error) {
    // The script was checked before the run, but its file may fail or change while it plays.
    return complain(error.what());
  } catch (const Failure& failure) {
    // The report itself failed: the message still reaches the user, and the status says failure.
    return reportFailedReport(failure);
  }
  return 0;
}

}  // namespace qw
