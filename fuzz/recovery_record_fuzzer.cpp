// Feeds arbitrary bytes to the recovery record reader: it must either read a record or say what
// is wrong with it, and a record it reads must come back the same from the text it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RecoveryRecordTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!qw::fuzz::tileRecordReadsCleanly({data, size})) std::abort();
  return 0;
}
