/*
 * Turns a numbered failure into an exception with readable text. The constructor looks its code up
 * in a fixed table and builds the whole message at once, while the operation and file can be added
 * later, as the exception passes through code that knows them. Codes without an entry get a
 * general text, so any number can be raised.
 */
#include "platform/Failure.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qw {
namespace {

// The view points at a string literal, so the table needs no allocation and can be built at
// compile time.
struct FailureMessage {
  int code;
  std::string_view text;
};

// Kept exactly as users of the original saw them, misspellings included.
constexpr std::array kFailureMessages{
    FailureMessage{1, "NEXT without FOR"},
    FailureMessage{2, "Syntax error"},
    FailureMessage{3, "RETURN without GOSUB"},
    FailureMessage{4, "Out of DATA"},
    FailureMessage{5, "Illegal function call"},
    FailureMessage{6, "Overflow"},
    FailureMessage{7, "Out of memory"},
    FailureMessage{8, "Label not defined"},
    FailureMessage{9, "Subscript out of range"},
    FailureMessage{10, "Duplicate definition"},
    FailureMessage{11, "Division by zero"},
    FailureMessage{12, "Illegal in direct mode"},
    FailureMessage{13, "Type mismatch"},
    FailureMessage{14, "Out of string space"},
    FailureMessage{16, "String formula too complex"},
    FailureMessage{17, "Cannot continue"},
    FailureMessage{18, "Function not defined"},
    FailureMessage{19, "No RESUME"},
    FailureMessage{20, "RESUME without error"},
    FailureMessage{24, "Device timeout"},
    FailureMessage{25, "Device fault"},
    FailureMessage{26, "FOR without NEXT"},
    FailureMessage{27, "Out of paper"},
    FailureMessage{29, "WHILE without WEND"},
    FailureMessage{30, "WEND without WHILE"},
    FailureMessage{33, "Duplicate label"},
    FailureMessage{35, "Subprogram not defined"},
    FailureMessage{37, "Argument-count mismatch"},
    FailureMessage{38, "Array not defined"},
    FailureMessage{40, "Variable required"},
    FailureMessage{50, "FIELD overflow"},
    FailureMessage{51, "Internal error"},
    FailureMessage{52, "Bad file name or number"},
    FailureMessage{53, "File not found"},
    FailureMessage{54, "Bad file mode"},
    FailureMessage{55, "File already open"},
    FailureMessage{56, "FIELD statement activ"},
    FailureMessage{57, "Device I/O error"},
    FailureMessage{58, "File already exists"},
    FailureMessage{59, "Bad record length"},
    FailureMessage{61, "Disk full"},
    FailureMessage{62, "Input past end of file"},
    FailureMessage{63, "Bad record number"},
    FailureMessage{64, "Bad file name"},
    FailureMessage{67, "Too many files"},
    FailureMessage{68, "Device unavailable"},
    FailureMessage{69, "Communation-buffer overflow"},
    FailureMessage{70, "Permission denied"},
    FailureMessage{71, "Disk not ready"},
    FailureMessage{72, "Disk-media error"},
    FailureMessage{73, "Feature unavailable"},
    FailureMessage{74, "Rename across disks"},
    FailureMessage{75, "Path/File access error"},
    FailureMessage{76, "Path not found"},
};

}  // namespace

// The message is stored because what() is noexcept and hands out a pointer into it, which must
// outlast the call. Code 53 gives "failure 53: File not found". Device name, device code and line
// number stay out of the text and are read through their own accessors.
Failure::Failure(int code, std::string deviceName, int deviceCode, int lineNumber)
    : code_(code),
      deviceName_(std::move(deviceName)),
      deviceCode_(deviceCode),
      lineNumber_(lineNumber),
      what_("failure " + std::to_string(code) + ": " + std::string(failureMessage(code))) {}

// The first call with a non-empty operation wins, so the code nearest the failure names it and
// outer callers cannot overwrite that. Only the operation is tested: a call with an empty one
// still sets the file name, but leaves both open to the next call. what() stays as it was.
void Failure::setContext(std::string_view operation, std::string_view fileName) {
  if (!operation_.empty()) return;
  operation_ = operation;
  fileName_ = fileName;
}

// The result views static text, so it stays valid for the whole run.
std::string_view failureMessage(int code) {
  const auto* found = std::find_if(kFailureMessages.begin(), kFailureMessages.end(),
                                   [code](const FailureMessage& m) { return m.code == code; });
  // The table has gaps: code 15, for example, reaches the end of the search and takes the
  // fallback.
  return found == kFailureMessages.end() ? std::string_view("Unkown error") : found->text;
}

}  // namespace qw
