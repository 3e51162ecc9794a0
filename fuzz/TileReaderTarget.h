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

// What the tile reader made of bytes: the tile it read, or the number of the failure it raised.
struct TileRead {
  int failure = 0;
  TileGrid tile;
};

// Hands the bytes to the tile reader as a .tsv file in the folder. Anything but a tile or a
// numbered failure escaping is a fault.
inline TileRead readTileFrom(const std::filesystem::path& folder,
                             std::span<const std::uint8_t> bytes) {
  {
    std::ofstream out(folder / "FUZZ.tsv", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  Files files(folder);
  TileRead read;
  try {
    readTileFile(files, "fuzz.tsv", read.tile);
  } catch (const Failure& failure) {
    read.failure = failure.code();
  }
  return read;
}

// 0 when the reader read a tile, else the number of the failure it raised.
inline int readTileBytes(const std::filesystem::path& folder, std::span<const std::uint8_t> bytes) {
  return readTileFrom(folder, bytes).failure;
}

}  // namespace qw::fuzz
