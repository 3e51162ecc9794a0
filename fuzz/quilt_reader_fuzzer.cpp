// Feeds arbitrary bytes to the quilt reader: it must read a quilt that survives writing and
// reading back, or refuse with a reason; never crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "QuiltReaderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!qw::fuzz::quiltReadsCleanly({data, size})) std::abort();
  return 0;
}
