#pragma once

#include <cstdint>

namespace qw {

// The program's random numbers: a small generator whose sequence depends only on its seed, so
// a headless run with its virtual clock is repeatable.
class Random {
 public:
  double randomUnit();  // [0, 1)
  void seed(double secondsSinceMidnight);

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

}  // namespace qw
