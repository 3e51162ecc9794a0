/*
 * Steps a 64-bit state and mixes it into a fraction; seeding restarts the sequence.
 */
#include "platform/Random.h"

#include <cstring>

namespace qw {

double Random::randomUnit() {
  // splitmix64: tiny, fast and well distributed.
  state_ += 0x9e3779b97f4a7c15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // The top 53 bits fit a double exactly, so the largest result stays below 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void Random::seed(double secondsSinceMidnight) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &secondsSinceMidnight, sizeof bits);
  state_ = bits ^ 0x853c49e6748fea9bULL;
}

}  // namespace qw
