#pragma once

#include "app/WindowSession.h"
#include "editor/Editor.h"

namespace qw {

// Start-up, then the main loop, which never returns: the program ends by ProgramExit (quit,
// closed window, exhausted key script) or by a Failure.
void runEditor(Editor& editor);

// The steps of start-up before the main loop, and one pass of the loop; exposed for tests and
// benchmarks. The window session supplies a held close request as the key and keeps the title.
void startEditor(Editor& editor);
void runMainLoopPass(Editor& editor, WindowSession& session);

}  // namespace qw
