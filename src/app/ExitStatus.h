#pragma once

#include <string_view>

#include "platform/Failure.h"

namespace qw {

// The program's exit status for each way a run ends.
int exitStatus(RunEnd end);

// The end of a run: its line, if it has one, on standard error, and its exit status.
int endOfRun(const ProgramExit& end);

// The one line on standard error for a bad option or script; the exit status of bad usage.
int complain(std::string_view message);

}  // namespace qw
