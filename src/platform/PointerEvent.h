#pragma once

namespace qw {

enum class PointerButton { Left, Right };

// What the mouse or a touch did, at a pixel of the 320 x 200 screen whatever the window's scale.
// Moves come only while a button is held, so a pointer passing over the window wakes nothing.
struct PointerEvent {
  enum class Kind { Press, Move, Release, Wheel };

  Kind kind = Kind::Press;
  PointerButton button = PointerButton::Left;
  int x = 0;
  int y = 0;
  int wheelSteps = 0;  // Wheel: notches away from the user are positive

  bool operator==(const PointerEvent&) const = default;
};

// A rectangle of screen pixels, corners included.
struct ScreenArea {
  int left;
  int top;
  int right;
  int bottom;

  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool operator==(const ScreenArea&) const = default;
};

}  // namespace qw
