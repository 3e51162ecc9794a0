#pragma once

#include <cstdint>
#include <span>

namespace qw {

// The program's icon for the window's title bar and task switcher: the desktop icon of one size,
// drawn at build time from the maker logo.
struct WindowIcon {
  int size = 0;                         // square
  std::span<const std::uint32_t> argb;  // size x size, row by row, 0xAARRGGBB
};

// Defined in the source that quiltworks_make_icons writes.
const WindowIcon& windowIcon();

}  // namespace qw
