#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/EditorState.h"
#include "platform/ScreenImage.h"

namespace qw {

// How often a tile picture may repeat the tile across and down, and how large a cell may grow.
constexpr int kMaxTileRepeat = 16;
constexpr int kMaxTileZoom = 32;

// The colour a cell shows as outside the editor: a value above 255 by its low 8 bits, a negative
// one as 0.
std::uint8_t shownColour(float value);

// The tile as the screen shows its colours (a value above 255 by its low 8 bits, a negative one
// as 0), repeated `repeat` x `repeat` times, every cell `zoom` x `zoom` pixels. Fails (5) for a
// repeat or zoom outside 1 up to its maximum.
ScreenImage tilePicture(const TileGrid& tile, int repeat, int zoom);

// The tile picture as the bytes of an 8-bit indexed PNG in the default palette, in which the
// folder's transparent colour, if any, is the only transparent one.
std::string tilePng(const TileGrid& tile, int repeat, int zoom,
                    std::optional<std::uint8_t> transparent = std::nullopt);

// The same picture as a file. The picture is written beside
// `path` and renamed over it only once complete, so a failed export leaves an old file as it was.
void writeTilePng(const std::filesystem::path& path, const TileGrid& tile, int repeat, int zoom,
                  std::optional<std::uint8_t> transparent = std::nullopt);

}  // namespace qw
