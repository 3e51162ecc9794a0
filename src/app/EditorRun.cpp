#include "app/EditorRun.h"

#include <fstream>
#include <iostream>
#include <new>
#include <utility>

#include "app/MainLoop.h"
#include "editor/StateJson.h"
#include "platform/Failure.h"
#include "platform/KeyScript.h"
#include "platform/ScriptPlayer.h"
#include "platform/TerminalText.h"
#include "screens/ErrorReport.h"

namespace qw {
namespace {

constexpr int kFailureReported = 1;
constexpr int kBadUsage = 2;

void writeStateFile(const std::filesystem::path& path, const std::string& json) {
  std::ofstream out(path, std::ios::binary);
  out << json;
  out.close();
  if (!out) throw ScriptOutputError("key script: cannot write state " + path.string());
}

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
    writeStateFile(path, stateToJson(editor.state));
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
    std::cerr << "quiltworks: " << failure.what() << '\n';
    return kFailureReported;
  }
  return 0;
}

}  // namespace qw
