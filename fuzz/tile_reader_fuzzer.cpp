// Feeds arbitrary bytes to the tile reader as a .tsv file: it must either read a tile or raise
// a numbered failure, never crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TileReaderTarget.h"

namespace {

const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tile-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qw::fuzz::readTileBytes(scratchFolder(), {data, size});
  return 0;
}
