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
  return frontend_->pollKey();
}

bool Platform::waitKey(std::optional<double> seconds) {
  return frontend_->waitKey(seconds);
}

std::string Platform::readKey() {
  std::string key;
  while (key.empty()) {
    frontend_->waitKey(std::nullopt);
    key = frontend_->pollKey();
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

std::string Platform::commandLineText() const {
  return upperCasedAscii(commandLineAsTyped());
}

std::string Platform::commandLineAsTyped() const {
  const auto first = std::min(commandLine_.find_first_not_of(' '), commandLine_.size());
  return commandLine_.substr(first);
}

}  // namespace qw
