// Feeds arbitrary bytes to the tile reader as a .tsv file: it must either read a tile or raise
// a numbered failure, never crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/Files.h"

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
  {
    std::ofstream out(scratchFolder() / "FUZZ.tsv", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qw::Files files(scratchFolder());
  qw::TileGrid tile;
  try {
    qw::readTileFile(files, "fuzz.tsv", tile);
  } catch (const qw::Failure&) {
  }
  return 0;
}
