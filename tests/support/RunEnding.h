#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/ExitStatus.h"
#include "platform/Failure.h"
#include "support/CapturedErrors.h"

namespace qw::testing {

// How a piece of a run ends, as the program ends it: the exit status, and what reached standard
// error on the way.
struct RunEnding {
  int status = -1;
  std::string errors;
};

template <typename Run>
RunEnding endingOf(Run&& run) {
  CapturedErrors captured;
  int status = -1;
  try {
    std::forward<Run>(run)();
    status = exitStatus(RunEnd::Finished);
  } catch (const ProgramExit& end) {
    status = endOfRun(end);
  }
  return {status, captured.take()};
}

// The reason a piece of a run ends with, if it ends.
template <typename Run>
std::optional<RunEnd> endReasonOf(Run&& run) {
  try {
    std::forward<Run>(run)();
  } catch (const ProgramExit& end) {
    return end.reason;
  }
  return std::nullopt;
}

}  // namespace qw::testing
