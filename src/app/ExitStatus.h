#pragma once

#include "platform/Failure.h"

namespace qw {

// The program's exit status for each way a run ends.
int exitStatus(RunEnd end);

// The end of a run: the line that tells why, if it has one, on standard error, and its exit
// status. Every run of the program and of the page ends here.
int endOfRun(const ProgramExit& end);

}  // namespace qw
