#pragma once

#include <optional>
#include <string>

#include "editor/DrawnRows.h"
#include "editor/EditorLayout.h"

namespace qw {

// What the status line was printed from.
struct StatusLineInputs {
  float curX = 0;
  float curY = 0;
  float curCol = 0;
  float traceOn = 0;
  std::string fileName;
  bool twoBlanks = false;

  bool operator==(const StatusLineInputs&) const = default;
};

// What the main loop and the redraw print over and over, as they last left it: a pass that would
// print the same over the same pixels leaves the screen alone. The texts are printed again
// whenever anything else drew over them.
struct ScreenMemo {
  std::optional<StatusLineInputs> statusLine;
  DrawnRows statusRows{0, 2 * Screen::kCellSize - 1};  // text rows 1 and 2
  DrawnRows fileNameRow{(layout::kFileNameText.row - 1) * Screen::kCellSize,
                        layout::kFileNameText.row* Screen::kCellSize - 1};
  int textRowAfter = 1;
  int textColumnAfter = 1;

  std::optional<int> stripLineColour;
  DrawnRows stripRows{layout::kStrip.top, layout::kShortRow.bottom};
};

}  // namespace qw
