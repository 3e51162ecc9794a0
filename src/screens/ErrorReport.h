#pragma once

#include "editor/Editor.h"
#include "platform/Failure.h"
#include "platform/Platform.h"

namespace qw {

// Shows a failure on the text screen (and on standard error) and ends the run with status 1
// by throwing ProgramExit.
[[noreturn]] void reportFailure(Platform& platform, const Failure& failure);

// Runs a command that reads or writes a tile file (S, A, L). A failure at the file is reported
// as reportFailure reports it, and the report's key brings the editor back as it was before the
// command, on a cleared graphics screen for the caller to redraw. A closed window or the end of
// the key script on the report ends the run with status 1, as does a report that itself fails
// (with the failure's text); any other failure goes on up. Whether the command ran to its end.
bool runFileCommand(Editor& editor, Command command);

}  // namespace qw
