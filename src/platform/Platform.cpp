/*
 * Hands the program keys, pointer events and waits from a front end, and answers close and quit
 * requests met on the way. The key functions throw pointer events away, while the input functions
 * return them. The reading functions repeat a wait and a poll until something comes. Answering a
 * request can throw ProgramExit, so a poll or a wait may not return.
 */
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
  // Passing over pointer events also ends the poll empty; a key behind them is left for the next
  // poll.
  if (passOverToKey()) return {};
  std::string key = frontend_->pollKey();
  if (key.empty()) answerEndRequests();
  return key;
}

// Requests are answered here too, so a quit can throw out of the middle of the work.
bool Platform::escapeDuringWork() {
  if (frontend_->takeEscapeDuringWork()) return true;
  answerEndRequests();
  return false;
}

bool Platform::waitKey(std::optional<double> seconds) {
  return waitPassingOver(seconds, [this] { return passOverToKey(); });
}

// A close that the run outlives, or what a wait passes over, does not end the wait: it goes on
// for the time that is left.
bool Platform::waitPassingOver(std::optional<double> seconds,
                               const std::function<bool()>& passOver) {
  const double start = seconds ? frontend_->secondsSinceMidnight() : 0;
  std::optional<double> left = seconds;
  for (;;) {
    if (!frontend_->waitKey(left)) return false;
    if (!passOver()) return true;
    // Time spent answering counts: of 5 seconds, a close dealt with after 2 leaves 3.
    if (seconds) left = *seconds - secondsSince(start);
  }
}

std::string Platform::readKey() {
  std::string key;
  while (key.empty()) {
    // A wait that ends does not promise a key, since pollKey() can still come back empty; hence
    // the loop.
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
    // With no closeAnswer_ set, a close ends the run just as a quit does.
    if (*request == EndRequest::Quit || !closeAnswer_) throw ProgramExit(RunEnd::Finished);
    closeAnswer_();
    answered = true;
  }
  return answered;
}

double Platform::secondsSince(double start) {
  constexpr double kDay = 24 * 60 * 60;
  const double elapsed = frontend_->secondsSinceMidnight() - start;
  // From 86390 to 5 is -86385, plus 86400 makes 15 seconds; this holds for spans under a day.
  return elapsed < 0 ? elapsed + kDay : elapsed;  // midnight passed
}

char Platform::readKeyChar() {
  if (pendingKeyChar_) {
    const char pending = *pendingKeyChar_;
    pendingKeyChar_.reset();
    return pending;
  }
  const std::string key = readKey();
  // The Up key returns character 0 now and 72 at the next call, without another wait.
  if (key.size() > 1) pendingKeyChar_ = key[1];
  return key[0];
}

Input Platform::pollInput() {
  if (answerEndRequests()) return {};
  if (std::optional<PointerEvent> event = frontend_->takePointerEvent()) return {{}, event};
  std::string key = frontend_->pollKey();
  if (key.empty()) answerEndRequests();
  return {std::move(key), std::nullopt};
}

bool Platform::waitInput(std::optional<double> seconds) {
  return waitPassingOver(seconds, [this] { return answerEndRequests(); });
}

AnyKey Platform::pollAnyKey() {
  for (;;) {
    const Input input = pollInput();
    // An empty poll has no pointer either, so it ends the loop; pointer events other than a press
    // are dropped.
    if (!input.pointer) return {input.key, false};
    if (input.pointer->kind == PointerEvent::Kind::Press) return {{}, true};
  }
}

AnyKey Platform::readAnyKey() {
  AnyKey key;
  while (key.empty()) {
    waitInput();
    key = pollAnyKey();
  }
  return key;
}

void Platform::readKeyCharOrClick() {
  // The second half of an extended key counts as the key here, so nothing is waited for.
  if (pendingKeyChar_) {
    pendingKeyChar_.reset();
    return;
  }
  const AnyKey key = readAnyKey();
  if (key.key.size() > 1) pendingKeyChar_ = key.key[1];
}

bool Platform::passOverToKey() {
  bool passed = false;
  while (answerEndRequests() || frontend_->takePointerEvent()) passed = true;
  return passed;
}

std::string Platform::commandLineText() const {
  return upperCasedAscii(commandLineAsTyped());
}

std::string Platform::commandLineAsTyped() const {
  // A blank or empty line gives npos, which substr would throw on; the size gives an empty text
  // instead.
  const auto first = std::min(commandLine_.find_first_not_of(' '), commandLine_.size());
  return commandLine_.substr(first);
}

}  // namespace qw
