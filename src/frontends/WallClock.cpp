/*
 * Adds the system clock's part of a second to the local time's whole seconds.
 */
#include "frontends/WallClock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qw {

double localSecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  // Negative if to_time_t rounds up, hence the clamp below.
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::clamp(fraction, 0.0, 0.999);
}

}  // namespace qw
