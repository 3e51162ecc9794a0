#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qw::testing {

// Standard error, captured while it lives and given back however the test body ends, so a
// failure that escapes a test does not leave the capture open for the next one.
class CapturedErrors {
 public:
  CapturedErrors() { ::testing::internal::CaptureStderr(); }
  ~CapturedErrors() {
    if (!taken_) ::testing::internal::GetCapturedStderr();
  }
  CapturedErrors(const CapturedErrors&) = delete;
  CapturedErrors& operator=(const CapturedErrors&) = delete;

  // What reached standard error; the capture ends here, so a second call is the test's mistake.
  std::string take() {
    if (taken_) {
      ADD_FAILURE() << "standard error was taken once already";
      return {};
    }
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

}  // namespace qw::testing
