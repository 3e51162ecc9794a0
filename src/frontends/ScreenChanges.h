#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Screen.h"

namespace qw {

// What the screen shows: its mode, its palette and its pixels or text cells.
struct ScreenLook {
  Screen::Mode mode = Screen::Mode::Graphics;
  Palette palette{};
  std::vector<std::uint8_t> content;

  static ScreenLook of(const Screen& screen);
  bool isShownBy(const Screen& screen) const;
};

// Whether the screen changed since it was last presented. Its version moves with every drawing,
// but the main loop reprints the same status text every frame, so only a different look counts.
class ScreenChanges {
 public:
  explicit ScreenChanges(const Screen& screen) : screen_(screen) {}

  // True before the first present, and when the screen no longer looks as presented.
  bool changed();
  // The screen as it stands has been put out.
  void presented();

 private:
  const Screen& screen_;
  std::optional<ScreenLook> presented_;
  std::uint64_t checkedVersion_ = 0;
};

}  // namespace qw
