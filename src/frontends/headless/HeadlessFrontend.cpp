/*
 * Wraps the virtual clock at midnight: 86410 seconds read as 10.
 */
#include "frontends/headless/HeadlessFrontend.h"

#include <cmath>

namespace qw {

double HeadlessFrontend::secondsSinceMidnight() {
  constexpr double kDay = 24 * 60 * 60;
  return std::fmod(clock_, kDay);
}

}  // namespace qw
