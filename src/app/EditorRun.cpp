#include "app/EditorRun.h"

#include <new>
#include <utility>

#include "app/ExitStatus.h"
#include "app/MainLoop.h"
#include "editor/StateJson.h"
#include "platform/Failure.h"
#include "screens/ErrorReport.h"
#include "script/KeyScript.h"
#include "script/ScriptPlayer.h"
#include "script/ScriptedFrontend.h"

namespace qw {

int runEditorOn(const std::filesystem::path& folder, const Platform::FrontendFactory& makeFrontend,
                std::string commandLine, const std::function<void(Editor&)>& prepare) {
  Platform platform(folder, makeFrontend, std::move(commandLine));
  Editor editor(platform);
  // Only a key script asks for the editor's state.
  if (auto* scripted = dynamic_cast<ScriptedFrontend*>(&platform.frontend())) {
    scripted->setStateWriter([&editor](const std::filesystem::path& path) {
      writeScriptFile(path, stateToJson(editor.state, editor.quilt ? &*editor.quilt : nullptr));
    });
  }
  if (prepare) prepare(editor);
  try {
    try {
      runEditor(editor);
    } catch (const Failure& failure) {
      reportFailure(platform, failure);
    } catch (const std::bad_alloc&) {
      reportFailure(platform, Failure(kOutOfMemory));
    }
  } catch (const ProgramExit& end) {
    // A script's errors come here too: it was checked before the run, but a stream is checked
    // only as it plays, and a file may change.
    return endOfRun(end);
  } catch (const Failure& failure) {
    // The report itself failed: the message still reaches the user, and the status says failure.
    return endOfRun(ProgramExit(RunEnd::FailureReported, failure.what()));
  }
  return 0;
}

}  // namespace qw
