#pragma once

#include "platform/Failure.h"
#include "platform/Platform.h"

namespace qw {

// Shows a failure on the text screen (and on standard error) and ends the run with status 1
// by throwing ProgramExit.
[[noreturn]] void reportFailure(Platform& platform, const Failure& failure);

}  // namespace qw
