#pragma once

#include <optional>
#include <string>

#include "editor/DrawnBox.h"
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
  // What the status line prints: text row 1, the trace's five cells of row 2 and the name's
  // cells of row 5, which all stand left of the grid.
  DrawnBox positionAndColourRow{0, 0, Screen::kWidth - 1, Screen::kCellSize - 1};
  DrawnBox traceCells{0, Screen::kCellSize, 5 * Screen::kCellSize - 1, 2 * Screen::kCellSize - 1};
  DrawnBox fileNameCells{0, (layout::kFileNameText.row - 1) * Screen::kCellSize,
                         layout::kFileNameColumns* Screen::kCellSize - 1,
                         layout::kFileNameText.row* Screen::kCellSize - 1};
  int textRowAfter = 1;
  int textColumnAfter = 1;

  // The palette strip with the picker's marker on it, and what they were drawn for: the line
  // colour and the marker's place.
  struct StripInputs {
    int lineColour = 0;
    float pickerX = 0;
    float pickerY = 0;
    bool operator==(const StripInputs&) const = default;
  };
  std::optional<StripInputs> strip;

  // The key readout: the key shown and whether its box was cleared first.
  struct KeyReadoutInputs {
    std::string key;
    bool cleared = false;
    bool operator==(const KeyReadoutInputs&) const = default;
  };
  std::optional<KeyReadoutInputs> keyReadout;
  std::optional<DrawnBox> keyReadoutBox;
  DrawnBox stripRows{0, layout::kStrip.top, Screen::kWidth - 1, layout::kShortRow.bottom};
};

}  // namespace qw
