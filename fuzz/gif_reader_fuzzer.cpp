// Feeds arbitrary bytes to the GIF reader as a .gif file: it must draw or reject, never raise,
// crash, hang or touch memory it does not own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/GifReader.h"
#include "platform/Files.h"
#include "platform/Screen.h"

namespace {

const std::filesystem::path& scratchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "gif-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(scratchFolder() / "fuzz.gif", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  qw::Files files(scratchFolder());
  qw::Screen screen;
  qw::readGif(screen, files, "fuzz.gif");
  return 0;
}
