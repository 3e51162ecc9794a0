#pragma once

#include <functional>

#include "platform/Failure.h"

namespace qw::testing {

// The number of the failure the action raises, or 0 when it raises none.
inline int failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace qw::testing
