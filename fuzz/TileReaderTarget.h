#pragma once

// The body of the tile reader's fuzz target, shared with the test that replays the corpus.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

#include "editor/EditorState.h"
#include "files/TileFile.h"
#include "platform/Failure.h"
#include "platform/Files.h"

namespace qw::fuzz {

// Hands the bytes to the tile reader as a .tsv file in the folder: 0 when it read a tile, else
// the number of the failure it raised. Anything else escaping is a fault.
inline int readTileBytes(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes) {
  {
    std::ofstream out(folder / "FUZZ.tsv", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Files files(folder);
  TileGrid tile;
  try {
    readTileFile(files, "fuzz.tsv", tile);
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

}  // namespace qw::fuzz
