#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "app/ExitStatus.h"
#include "editor/Editor.h"
#include "platform/Platform.h"

namespace qw {

// Start-up and the main loop on one platform; a failure goes to the report. The exit status of
// the run's end, given by endOfRun (0 after the credits or the script's end, 1 after a failure
// report, 2 for a script output that cannot be written). `prepare` sees the editor before it
// starts, for a front end that needs it.
int runEditorOn(const std::filesystem::path& folder, const Platform::FrontendFactory& makeFrontend,
                std::string commandLine, const std::function<void(Editor&)>& prepare = {});

}  // namespace qw
