// Feeds arbitrary bytes to the GIF reader: it must draw or reject, never raise, crash, hang or
// touch memory it does not own, and every pixel it hands over must lie on the canvas, once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GifReaderTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (qw::fuzz::readGifBytes({data, size}).pixelsStrayed) std::abort();
  return 0;
}
