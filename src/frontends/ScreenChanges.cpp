/*
 * Tells whether the picture differs from the one last put out, by keeping a full copy of its look.
 * A moved version number only prompts the comparison.
 */
#include "frontends/ScreenChanges.h"

#include <algorithm>
#include <span>

namespace qw {
namespace {

std::span<const std::uint8_t> contentOf(const Screen& screen) {
  return screen.mode() == Screen::Mode::Text ? screen.textCells() : screen.pixels();
}

}  // namespace

ScreenLook ScreenLook::of(const Screen& screen) {
  const auto content = contentOf(screen);
  return ScreenLook{screen.mode(), screen.palette(), {content.begin(), content.end()}};
}

bool ScreenLook::isShownBy(const Screen& screen) const {
  if (screen.mode() != mode || screen.palette() != palette) return false;
  const auto shown = contentOf(screen);
  // Lengths are compared too, so content of another size is unequal.
  return std::equal(shown.begin(), shown.end(), content.begin(), content.end());
}

bool ScreenChanges::changed() {
  if (!presented_) return true;
  if (screen_.version() == checkedVersion_ && screen_.mode() == presented_->mode) return false;
  checkedVersion_ = screen_.version();
  return !presented_->isShownBy(screen_);
}

void ScreenChanges::presented() {
  presented_ = ScreenLook::of(screen_);
  // Taken together with the copy, so changed() answers without comparing until the screen's
  // version or mode moves.
  checkedVersion_ = screen_.version();
}

}  // namespace qw
