#pragma once

#include <string_view>

#include "editor/Editor.h"

namespace qw {

// Alt+Q: the quilt of the folder, a map of cells each empty or showing one of its tiles at
// actual size, edited in place until ESC or Alt+Q leaves it, or ENTER opens a cell's tile in the
// editor. The quilt stays open behind the editor, so the key comes back to it as it was. Ends by
// redrawing the editor screen.
void quiltCommand(Editor& editor);

// Start-up with a quilt named on the command line: reads it and opens its screen. A name with a
// folder is refused with a message, since a quilt names tiles of the editor's own folder.
void openQuiltFromCommandLine(Editor& editor, std::string_view name);

// Layout, for the pointer and tests: cells of 15 pixels, 21 across and 12 down from the top
// left, the two text rows of the status line below them.
namespace quiltLayout {
inline constexpr int kCellPixels = 15;
inline constexpr int kViewColumns = 21;
inline constexpr int kViewRows = 12;
inline constexpr int kStatusRow = 24;  // text rows, counted from 1
}  // namespace quiltLayout

}  // namespace qw
