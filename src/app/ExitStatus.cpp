#include "app/ExitStatus.h"

#include <string>

#include "platform/TerminalText.h"

namespace qw {
namespace {

// What the line says, from the reason the end carries; empty for an end without a line.
std::string endMessage(const ProgramExit& end) {
  const std::string reason = end.what();
  if (reason.empty()) return reason;
  switch (end.reason) {
    case RunEnd::BadUsage:
      return reason + " (see --help)";
    case RunEnd::NoDisplay:
      return "cannot open a window (" + reason + "); use --headless to run without one";
    default:
      return reason;
  }
}

}  // namespace

int exitStatus(RunEnd end) {
  switch (end) {
    case RunEnd::Finished:
      return 0;
    case RunEnd::FailureReported:
    case RunEnd::DisplayLost:
    case RunEnd::ExportFailed:
    case RunEnd::NoSuchRecord:
    case RunEnd::OutputLost:
      return 1;
    case RunEnd::BadUsage:
    case RunEnd::BadScript:
    case RunEnd::ScriptOutput:
    case RunEnd::NoDisplay:
    case RunEnd::ExportRefused:
    case RunEnd::NoRecordFolder:
      return 2;
  }
  return 1;
}

int endOfRun(const ProgramExit& end) {
  const std::string message = endMessage(end);
  // Messages name files and echo arguments, which may hold any byte: the writer escapes them.
  if (!message.empty()) writeProgramLine(message);
  return exitStatus(end.reason);
}

}  // namespace qw
