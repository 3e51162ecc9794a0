#pragma once

#include "editor/Editor.h"

namespace qw {

// Start-up, then the main loop, which never returns: the program ends by ProgramExit (quit,
// closed window, exhausted key script) or by a Failure.
void runEditor(Editor& editor);

// The steps of start-up before the main loop, and one pass of the loop; exposed for tests and
// benchmarks.
void startEditor(Editor& editor);
void runMainLoopPass(Editor& editor);

}  // namespace qw
