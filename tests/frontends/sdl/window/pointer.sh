#!/usr/bin/env bash
# The mouse in the real window at scales 1 and 3 and in full screen: xdotool clicks the splash
# screen away, drags across a row of the grid in one move, picks the background and the drawing
# colour on the palette strip, sets a cell and turns the wheel. The window shows, pixel for
# pixel, the headless screenshot of the same pointer tokens; every cell of the row is set.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

pointer_script='<click:10,10><drag:86,47;159,47><rclick:51,166><click:16,183><click:97,22>'
pointer_script+='<wheel:+1><wheel:-1><wheel:-1><click:102,27>'
headless_shot "$pointer_script<idle>" "$work/pointer.png"

# Where screen pixel (X, Y) lies in the window: the picture at the largest whole scale that
# fits the window's inside, centred.
window_scale=1
left=0
top=0
measure_window() {
  local width height
  eval "$(xdotool getwindowgeometry --shell "$window")"
  width=$WIDTH
  height=$HEIGHT
  window_scale=$((width / 320 < height / 200 ? width / 320 : height / 200))
  left=$(((width - 320 * window_scale) / 2))
  top=$(((height - 200 * window_scale) / 2))
}
move_to() {
  xdotool mousemove --window "$window" $((left + $1 * window_scale + window_scale / 2)) \
    $((top + $2 * window_scale + window_scale / 2))
}
click_at() {
  move_to "$2" "$3"
  xdotool click "$1"
  sleep 0.2
}

play_pointer() {
  measure_window
  click_at 1 10 10
  move_to 86 47
  xdotool mousedown 1
  move_to 159 47
  xdotool mouseup 1
  sleep 0.2
  click_at 3 51 166
  click_at 1 16 183
  click_at 1 97 22
  click_at 4 97 22
  click_at 5 97 22
  click_at 5 97 22
  click_at 1 102 27
}

for mode in 1 3 fullscreen; do
  if [ "$mode" = fullscreen ]; then
    start_program --fullscreen
    sleep 0.5
  else
    start_program --scale "$mode"
  fi
  play_pointer
  if [ "$mode" = fullscreen ]; then
    expect_root_shows "$work/pointer.png" "$window_scale" "pointer-$mode"
  else
    expect_window_shows "$work/pointer.png" "$mode" "pointer-$mode"
  fi
  echo "$mode: the clicks, the drag and the wheel give the headless picture (scale $window_scale)"
  stop_program
done

# The drag set every cell of its row in the drawing colour of then, white.
for cell in $(seq 0 14); do
  colour=$(convert "$work/pointer.png" -format "%[pixel:p{$((87 + 5 * cell)),48}]" info:)
  case "$colour" in
    "srgb(255,255,255)" | "rgb(255,255,255)" | "white") ;;
    *) fail "cell ($cell, 7) of the dragged row is $colour, not white" ;;
  esac
done
echo "PASS"
