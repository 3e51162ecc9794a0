// Feeds arbitrary bytes to the quilt's recovery record reader: it must either read a record or
// say what is wrong with it, and a record it reads must come back the same from the text it
// writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "QuiltRecoveryTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!qw::fuzz::quiltRecordReadsCleanly({data, size})) std::abort();
  return 0;
}
