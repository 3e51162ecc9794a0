/*
 * Puts a Failure on the text screen and on standard error, then either ends the run or lets the
 * editor go on. reportLines builds the text and showReport puts it out for both ways in.
 * reportFailure always ends by throwing ProgramExit, while runFileCommand takes a checkpoint
 * first, so that a failed file command can be undone and the editor kept after a key.
 */
#include "screens/ErrorReport.h"

#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "platform/TerminalText.h"

namespace qw {
namespace {

std::vector<std::string> reportLines(const Failure& failure) {
  std::vector<std::string> lines;
  // The device part needs both a name and a nonzero code; the empty line after it sets it apart
  // from the error code.
  if (!failure.deviceName().empty() && failure.deviceCode() != 0) {
    lines.push_back("Error on device " + failure.deviceName() +
                    " , device error code =" + formatNumber(failure.deviceCode()) + " ");
    lines.emplace_back();
  }
  lines.push_back("QBasic error code" + formatNumber(failure.code()) + " ");
  lines.emplace_back(failureMessage(failure.code()));
  if (failure.lineNumber() != 0) lines.push_back("Line" + formatNumber(failure.lineNumber()) + " ");
  return lines;
}

// "opening CAVE.TSV: File not found (53)", for a failure of a file operation.
std::string contextMessage(const Failure& failure) {
  return failure.operation() + " " + failure.fileName() + ": " +
         std::string(failureMessage(failure.code())) + " (" + std::to_string(failure.code()) + ")";
}

void showReport(Platform& platform, const Failure& failure) {
  Screen& screen = platform.screen;
  screen.clearScreen();
  screen.setTextMode();
  platform.beep();
  screen.clearScreen();
  const auto lines = reportLines(failure);
  for (const std::string& line : lines) {
    screen.printText(line, true);
    writeErrorLine(line);
  }
  if (!failure.operation().empty()) writeProgramLine(contextMessage(failure));
}

// The report, left by its key; the run ends when none comes.
void reportAndWaitForKey(Platform& platform, const Failure& failure) {
  try {
    showReport(platform, failure);
  } catch (const Failure& drawing) {
    // A second Failure while drawing ends the run with its own text instead of going up as a
    // Failure.
    throw ProgramExit(RunEnd::FailureReported, drawing.what());
  }
  try {
    platform.readAnyKey();
  } catch (const ProgramExit& end) {
    // Finished would hide that the run failed, so it becomes FailureReported; other reasons pass
    // unchanged.
    if (end.reason != RunEnd::Finished) throw;
    throw ProgramExit(RunEnd::FailureReported);  // the report's own end
  }
}

}  // namespace

void reportFailure(Platform& platform, const Failure& failure) {
  showReport(platform, failure);
  platform.frontend().holdFailureScreen();
  throw ProgramExit(RunEnd::FailureReported);
}

bool runFileCommand(Editor& editor, Command command) {
  const Editor::Checkpoint before = editor.checkpoint();
  try {
    command(editor);
  } catch (const Failure& failure) {
    // Without an operation name the failure goes up untouched, before the rollback and the report.
    if (failure.operation().empty()) throw;
    editor.rollBack(before);
    reportAndWaitForKey(editor.platform, failure);
    editor.screen().setGraphicsMode();
    return false;
  }
  return true;
}

}  // namespace qw
