#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codecs/PictureCodec.h"
#include "editor/Editor.h"

namespace qw {

// The picture a 15 x 15 piece is chosen from, as the piece chooser sees it.
class PiecePicture {
 public:
  virtual ~PiecePicture() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The window's pixels in the default palette, window.width a row, read as they must be;
  // false when the picture fails, which the picture has reported.
  virtual bool show(const PictureWindow& window, std::vector<std::uint8_t>& pixels) = 0;
  // The colour at a point of the picture, as read for the window shown last (the box lies in
  // it), else 0.
  virtual std::uint8_t at(int x, int y) const = 0;
  // A key of the picture's own: whether it changed the colours, which are shown again.
  virtual bool ownKey(const std::string&) { return false; }
  // A word beside the step's dots, or none.
  virtual std::string_view mark() const { return {}; }
};

// How the chooser meets the keyboard.
enum class ChooserPace {
  kEachPass,  // I's: polls without waiting, the box drawn in each pass that brings no key
  kEachKey,   // Alt+I's: draws, then waits for a key; Esc leaves without a piece
};

// Moves the box over the picture with the arrows (= and - change the step, 1 to 14) and shows
// its corners; the screen shows the part of the picture around the box and scrolls with it.
// Enter takes the piece under the box into the tile. The box starts at (x, y) and is left where
// it was taken. Whether a piece was taken.
bool choosePiece(Editor& editor, PiecePicture& picture, float& x, float& y, ChooserPace pace);

}  // namespace qw
