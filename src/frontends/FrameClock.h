#pragma once

#include <cmath>

namespace qw {

// The display's 70 Hz frames, counted from a start in seconds of the front end's own clock.
class FrameClock {
 public:
  static constexpr double kFrameSeconds = 1.0 / 70;

  explicit FrameClock(double startSeconds) : start_(startSeconds) {}

  // When the frame after the one running at `nowSeconds` begins.
  double nextRetrace(double nowSeconds) const {
    const double frames = std::floor((nowSeconds - start_) / kFrameSeconds) + 1;
    return start_ + frames * kFrameSeconds;
  }

 private:
  double start_;
};

}  // namespace qw
