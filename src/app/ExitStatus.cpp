#include "app/ExitStatus.h"

#include <iostream>
#include <string>

#include "platform/TerminalText.h"

namespace qw {

int exitStatus(RunEnd end) {
  switch (end) {
    case RunEnd::Finished:
      return 0;
    case RunEnd::FailureReported:
    case RunEnd::DisplayLost:
      return 1;
    case RunEnd::BadUsage:
    case RunEnd::BadScript:
    case RunEnd::ScriptOutput:
    case RunEnd::NoDisplay:
      return 2;
  }
  return 1;
}

int endOfRun(const ProgramExit& end) {
  const std::string_view message = end.what();
  // Messages name files and echo arguments, which may hold any byte.
  if (!message.empty()) writeErrorLine(std::cerr, "quiltworks: " + std::string(message));
  return exitStatus(end.reason);
}

int complain(std::string_view message) {
  return endOfRun(ProgramExit(RunEnd::BadUsage, std::string(message)));
}

}  // namespace qw
