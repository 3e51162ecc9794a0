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

std::string Platform::pollKey() {
  passOverPointerEvents();
  return frontend_->pollKey();
}

// Pointer events do not end the wait: it goes on for the time that is left.
bool Platform::waitKey(std::optional<double> seconds) {
  const double start = seconds ? frontend_->secondsSinceMidnight() : 0;
  std::optional<double> left = seconds;
  for (;;) {
    if (!frontend_->waitKey(left)) return false;
    if (!frontend_->takePointerEvent()) return true;
    passOverPointerEvents();
    if (seconds) left = std::max(0.0, *seconds - secondsSince(start));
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

Input Platform::pollInput() {
  if (std::optional<PointerEvent> event = frontend_->takePointerEvent()) return {{}, event};
  return {frontend_->pollKey(), std::nullopt};
}

bool Platform::waitInput(std::optional<double> seconds) {
  return frontend_->waitKey(seconds);
}

AnyKey Platform::pollAnyKey() {
  for (;;) {
    const Input input = pollInput();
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
  if (pendingKeyChar_) {
    pendingKeyChar_.reset();
    return;
  }
  const AnyKey key = readAnyKey();
  if (key.key.size() > 1) pendingKeyChar_ = key.key[1];
}

void Platform::passOverPointerEvents() {
  while (frontend_->takePointerEvent()) {
  }
}

double Platform::secondsSince(double start) {
  constexpr double kDay = 24 * 60 * 60;
  const double elapsed = frontend_->secondsSinceMidnight() - start;
  return elapsed < 0 ? elapsed + kDay : elapsed;  // midnight passed
}

std::string Platform::commandLineText() const {
  return upperCasedAscii(commandLineAsTyped());
}

std::string Platform::commandLineAsTyped() const {
  const auto first = std::min(commandLine_.find_first_not_of(' '), commandLine_.size());
  return commandLine_.substr(first);
}

}  // namespace qw
