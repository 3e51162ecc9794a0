/*
 * Replaces the session's quilt, marks it saved and clears cursor, stroke and history.
 */
#include "editor/QuiltSession.h"

#include <utility>

namespace qw {

void QuiltSession::startOn(Quilt replacement) {
  quilt = std::move(replacement);
  savedQuilt = quilt;
  cursorX = cursorY = viewX = viewY = 0;
  stroke.reset();
  history.start(quilt);
}

}  // namespace qw
