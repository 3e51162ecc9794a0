#pragma once

#include <optional>
#include <string>
#include <vector>

#include "editor/Editor.h"
#include "files/QuiltTiles.h"

namespace qw {

// The quilt's TAB: the folder's tiles as thumbnails, 16 to a row, with the chosen one's name
// below. The arrows move, ENTER or a click takes the tile, ESC leaves without one.
std::optional<std::string> chooseQuiltTile(Editor& editor, QuiltTiles& tiles,
                                           const std::vector<std::string>& names,
                                           const std::string& current);

// A tile whose file is missing, shown in its 15 x 15 place: a crossed box.
void drawMissingTileMark(Screen& screen, int left, int top);

namespace chooserLayout {
inline constexpr int kPitch = 20;
inline constexpr int kColumns = 16;
inline constexpr int kRows = 9;
inline constexpr int kInset = 2;  // from a place's corner to its thumbnail's
}  // namespace chooserLayout

}  // namespace qw
