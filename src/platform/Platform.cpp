#include "platform/Platform.h"

#include <algorithm>
#include <utility>

#include "platform/AsciiCase.h"

namespace qw {

Platform::Platform(std::filesystem::path folder, const FrontendFactory& makeFrontend,
                   std::string commandLine)
    : files(std::move(folder)),
      frontend_(makeFrontend(screen)),
      commandLine_(std::move(commandLine)) {}

// A poll that met a close request finds no key: what was typed behind the request comes after
// it.
std::string Platform::pollKey() {
  if (answerEndRequests()) return {};
  std::string key = frontend_->pollKey();
  if (key.empty()) answerEndRequests();
  return key;
}

// A close that the run outlives does not end the wait: it goes on for the time that is left.
bool Platform::waitKey(std::optional<double> seconds) {
  const double start = seconds ? frontend_->secondsSinceMidnight() : 0;
  std::optional<double> left = seconds;
  for (;;) {
    if (!frontend_->waitKey(left)) return false;
    if (!answerEndRequests()) return true;
    if (seconds) left = *seconds - secondsSince(start);
  }
}

std::string Platform::readKey() {
  std::string key;
  while (key.empty()) {
    waitKey();
    key = pollKey();
  }
  return key;
}

// Requests that stand together, with no key between them, are answered together: a close
// clicked twice asks once.
bool Platform::answerEndRequests() {
  bool answered = false;
  while (const std::optional<EndRequest> request = frontend_->takeEndRequest()) {
    if (*request == EndRequest::Quit || !closeAnswer_) throw ProgramExit(RunEnd::Finished);
    closeAnswer_();
    answered = true;
  }
  return answered;
}

double Platform::secondsSince(double start) {
  constexpr double kDay = 24 * 60 * 60;
  const double elapsed = frontend_->secondsSinceMidnight() - start;
  return elapsed < 0 ? elapsed + kDay : elapsed;  // midnight passed
}

char Platform::readKeyChar() {
  if (pendingKeyChar_) {
    const char pending = *pendingKeyChar_;
    pendingKeyChar_.reset();
    return pending;
  }
  const std::string key = readKey();
  if (key.size() > 1) pendingKeyChar_ = key[1];
  return key[0];
}

std::string Platform::commandLineText() const {
  return upperCasedAscii(commandLineAsTyped());
}

std::string Platform::commandLineAsTyped() const {
  const auto first = std::min(commandLine_.find_first_not_of(' '), commandLine_.size());
  return commandLine_.substr(first);
}

}  // namespace qw
