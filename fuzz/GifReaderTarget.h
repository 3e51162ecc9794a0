#pragma once

// The body of the GIF reader's fuzz target, shared with the test that replays the corpus.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

#include "files/GifReader.h"
#include "platform/Files.h"
#include "platform/Screen.h"

namespace qw::fuzz {

// Hands the bytes to the GIF reader as a .gif file in the folder, onto a fresh screen. True when
// the reader drew the picture, false when it rejected the file; it must never do anything else.
inline bool readGifBytes(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes) {
  {
    std::ofstream out(folder / "fuzz.gif", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Files files(folder);
  Screen screen;
  return readGif(screen, files, "fuzz.gif");
}

}  // namespace qw::fuzz
