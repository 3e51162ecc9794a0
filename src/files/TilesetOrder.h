#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace qw {

// The numbers the folder's tiles have in its tilesets, kept from one export to the next in a
// file of the folder, so a map that refers to tiles by number survives added, deleted and
// renamed tiles:
//   quiltworks tileset 1
//   places COUNT
//   transparent INDEX     only when the exports have a transparent colour
//   place NUMBER NAME     one line for each place that holds a tile, NAME escaped as %XX
//   end
inline constexpr std::string_view kTilesetOrderFile = "tileset.order";

struct TilesetOrder {
  std::vector<std::string> places;  // the tile file of each number; empty for an empty place
  std::optional<std::uint8_t> transparent;  // the colour index the exports make transparent

  bool operator==(const TilesetOrder&) const = default;
};

// A file that is no tileset order: the export stops rather than number the tiles afresh.
class TilesetOrderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Names in natural order: runs of digits by their value ("tile2" before "tile10"), letters
// without case, and the exact names to settle the rest.
bool naturalLess(std::string_view a, std::string_view b);

// The order for the tiles now there: every kept tile keeps its number, a gone one leaves its
// place empty, and new ones follow at the end in natural order (all of them, the first time).
TilesetOrder continuedOrder(const TilesetOrder& kept, std::vector<std::string> names);

std::string tilesetOrderText(const TilesetOrder& order);
TilesetOrder parseTilesetOrder(std::string_view text);  // TilesetOrderError when not one

// The folder's kept order (none before the first export), and the new one kept.
TilesetOrder readTilesetOrder(Files& files);
void writeTilesetOrder(Files& files, const TilesetOrder& order);

}  // namespace qw
