#pragma once

// The body of the tileset order reader's fuzz target, shared with the test that replays the
// corpus.

#include <cstdint>
#include <span>
#include <string_view>

#include "files/TilesetOrder.h"

namespace qw::fuzz {

// Hands the bytes to the order reader: an order it reads must write back to a text that reads
// back to the same order, and a refusal must be a TilesetOrderError that says why. False when
// either fails; anything else escaping is a fault.
inline bool tilesetOrderReadsCleanly(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  TilesetOrder order;
  try {
    order = parseTilesetOrder(text);
  } catch (const TilesetOrderError& error) {
    return std::string_view(error.what()).size() > 0;
  }
  return parseTilesetOrder(tilesetOrderText(order)) == order;
}

}  // namespace qw::fuzz
