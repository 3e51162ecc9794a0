// Feeds arbitrary bytes to the PNG, GIF and BMP picture decoders: each must decode or refuse, never
// raise, crash, hang or touch memory it does not own, and hand over each row of the window once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PictureDecodersTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!qw::fuzz::picturesDecodeCleanly({data, size})) std::abort();
  return 0;
}
