#pragma once

#include "editor/EditorState.h"

namespace qw::chooser {

// How the 15 x 15 piece chooser of a picture import draws on the picture: the box around the
// piece, the dots of its step, and the info line, shown in another colour where the picture is
// white under the probe.
inline constexpr int kBoxSpan = TileGrid::kSize - 1;
inline constexpr int kBoxColour = 30;
inline constexpr int kDotsColour = 4;
inline constexpr int kInfoColour = 15;
inline constexpr int kInfoColourOnWhite = 24;  // the line would vanish on a white picture
inline constexpr int kWhite = 15;
inline constexpr int kProbeX = 0;
inline constexpr int kProbeY = 185;
inline constexpr int kInfoTop = 190;
inline constexpr int kInfoAdvance = 7;
inline constexpr int kDotsTop = 180;
inline constexpr int kDotsAdvance = 3;

}  // namespace qw::chooser
