#include "frontends/headless/HeadlessFrontend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Failure.h"

namespace qw {

HeadlessFrontend::HeadlessFrontend(const Screen& screen, KeyScript script,
                                   std::filesystem::path folder)
    : script_(std::move(script), screen, std::move(folder)) {}

void HeadlessFrontend::beginKeyRequest() {
  script_.carryOutActions(stateWriter());
  if (script_.finished()) throw ProgramExit{0};
}

std::string HeadlessFrontend::pollKey() {
  beginKeyRequest();
  if (script_.atKey()) return script_.takeKey();
  if (script_.atPointer()) return {};
  script_.takeIdle();
  return {};
}

std::optional<PointerEvent> HeadlessFrontend::takePointerEvent() {
  beginKeyRequest();
  if (!script_.atPointer()) return std::nullopt;
  return script_.takePointerEvent();
}

bool HeadlessFrontend::waitKey(std::optional<double> seconds) {
  for (;;) {
    beginKeyRequest();
    if (script_.atKey() || script_.atPointer()) return true;
    script_.takeIdle();
    if (seconds) {
      clock_ += std::max(0.0, *seconds);
      return false;
    }
  }
}

void HeadlessFrontend::holdFailureScreen() {
  script_.carryOutActions(stateWriter());
}

double HeadlessFrontend::secondsSinceMidnight() {
  constexpr double kDay = 24 * 60 * 60;
  return std::fmod(clock_, kDay);
}

}  // namespace qw
