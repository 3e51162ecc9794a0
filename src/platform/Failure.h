#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qw {

// The numbered failures the platform raises; the full message table is failureMessage().
enum FailureCode : int {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kInternalError = 51,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kFeatureUnavailable = 73,
  kRenameAcrossDisks = 74,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The one failure type. Raised by any platform operation, caught once at the top of the
// program by the error report, which shows it and ends the run.
class Failure : public std::exception {
 public:
  explicit Failure(int code, std::string deviceName = {}, int deviceCode = 0, int lineNumber = 0);

  int code() const { return code_; }
  const std::string& deviceName() const { return deviceName_; }
  int deviceCode() const { return deviceCode_; }
  int lineNumber() const { return lineNumber_; }
  const char* what() const noexcept override { return what_.c_str(); }

  // What was being done and to which file, for a failure of a file operation; empty otherwise.
  const std::string& operation() const { return operation_; }
  const std::string& fileName() const { return fileName_; }
  // Names the operation and the file, unless the failure already carries them.
  void setContext(std::string_view operation, std::string_view fileName);

 private:
  int code_;
  std::string deviceName_;
  int deviceCode_;
  int lineNumber_;
  std::string what_;
  std::string operation_;
  std::string fileName_;
};

// The message shown for a failure code; "Unkown error" for codes without one.
std::string_view failureMessage(int code);

// Why a run ends, other than by a numbered failure that the failure report shows: the program
// gives each its exit status and its line in one place (app/ExitStatus.cpp).
enum class RunEnd {
  Finished,         // the credits, a closed window, a key script used up, an export done
  FailureReported,  // after the failure report, or with the failure when the report itself failed
  BadUsage,         // an option the program does not take
  BadScript,        // a malformed key script
  ScriptOutput,     // a shot or state of a script that cannot be written
  NoDisplay,        // no window can be opened
  DisplayLost,      // the display failed under the window
  ExportFailed,     // an export's tile or folder cannot be read, or its file not written
  ExportRefused,    // an export's file would replace a tile
  NoSuchRecord,     // --recover N names no record that may be opened
  NoRecordFolder,   // --recover where neither XDG_STATE_HOME nor HOME is set
  OutputLost,       // what the program writes on standard output did not reach it
};

// Ends the run, with the line that says why (none for a run that simply finished). Caught once,
// at the top of the program.
class ProgramExit : public std::runtime_error {
 public:
  explicit ProgramExit(RunEnd runEnd, const std::string& message = {})
      : std::runtime_error(message), reason(runEnd) {}

  RunEnd reason;
};

}  // namespace qw
