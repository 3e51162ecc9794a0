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

  std::string take() {
    taken_ = true;
    return ::testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

}  // namespace qw::testing
