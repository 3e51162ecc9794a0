// Feeds arbitrary bytes to the tileset order reader: it must read an order that survives
// writing and reading back, or refuse with a reason; never crash, hang or touch memory it does
// not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TilesetOrderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!qw::fuzz::tilesetOrderReadsCleanly({data, size})) std::abort();
  return 0;
}
