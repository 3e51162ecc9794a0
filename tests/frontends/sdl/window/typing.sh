#!/usr/bin/env bash
# Types into the real window and checks the magnified grid: Right then SPACE sets cell (1, 0) to
# the drawing colour (white) and leaves cell (0, 0) black; Alt with the arrows shifts it around
# the edges and back; one W raises cell (0, 0) to colour 1 exactly; Ctrl+Z takes that back and
# Ctrl+Shift+Z or Ctrl+Y makes it again; Alt+I takes a piece of a red picture. Then quits through
# the credits and checks the exit status.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"
scale=3

start_program --scale "$scale"
press x  # leaves the opening page
press Right space

import -window "$window" "$work/shot.png"

# The mean of the cell's magnified pixels in a shot: 1 for all white, 0 for all black.
cell_brightness() {
  local shot=$1 x=$2 y=$3 size=$((4 * scale))
  convert "$shot" -crop "${size}x${size}+$((x * scale))+$((y * scale))" +repage \
    -colorspace Gray -format '%[fx:mean]' info:
}
white=$(cell_brightness "$work/shot.png" 91 11)
black=$(cell_brightness "$work/shot.png" 86 11)
echo "cell (1, 0): $white, cell (0, 0): $black"
[ "$white" = "1" ] || fail "cell (1, 0) is not white ($white)"
[ "$black" = "0" ] || fail "cell (0, 0) is not black ($black)"

# Alt with the arrows shifts the tile, wrapping: Alt+Left takes the white cell to (0, 0),
# Alt+Up from there to (0, 14); Alt+Down and Alt+Right bring it back to (1, 0).
press alt+Left alt+Up
import -window "$window" "$work/shifted.png"
corner=$(cell_brightness "$work/shifted.png" 86 81)
left=$(cell_brightness "$work/shifted.png" 91 11)
echo "after Alt+Left Alt+Up: cell (0, 14): $corner, cell (1, 0): $left"
[ "$corner" = "1" ] || fail "Alt+Left Alt+Up did not take the white cell to (0, 14) ($corner)"
[ "$left" = "0" ] || fail "cell (1, 0) is still white after Alt+Left Alt+Up ($left)"
press alt+Down alt+Right

# W raises every cell by one: a press that gave two keys would raise cell (0, 0) to colour 2.
press w
import -window "$window" "$work/raised.png"
raised=$(convert "$work/raised.png" -format "%[pixel:p{$((87 * scale)),$((12 * scale))}]" info:)
echo "cell (0, 0) after W: $raised"
case "$raised" in
  "srgb(0,0,170)" | "rgb(0,0,170)") ;;
  *) fail "cell (0, 0) is not colour 1 after one W ($raised)" ;;
esac

# Ctrl+Z takes W back; Ctrl+Shift+Z and Ctrl+Y each make it again.
cell_colour() {
  convert "$work/$1" -format "%[pixel:p{$((87 * scale)),$((12 * scale))}]" info:
}
for chord in ctrl+shift+z ctrl+y; do
  press ctrl+z
  import -window "$window" "$work/undone.png"
  undone=$(cell_colour undone.png)
  case "$undone" in
    "srgb(0,0,0)" | "rgb(0,0,0)" | "black") ;;
    *) fail "cell (0, 0) is not black after Ctrl+Z ($undone)" ;;
  esac
  press "$chord"
  import -window "$window" "$work/redone.png"
  redone=$(cell_colour redone.png)
  echo "cell (0, 0) after Ctrl+Z: $undone, after $chord: $redone"
  [ "$redone" = "$raised" ] || fail "cell (0, 0) is not colour 1 again after $chord ($redone)"
done

# Alt+I, which the window gives as character 0 and 23, imports a piece of a picture of the folder.
convert -size 20x20 xc:"rgb(250,4,4)" -strip PNG24:"$work/tiles/red.png"
press alt+i Return Return
import -window "$window" "$work/imported.png"
imported=$(convert "$work/imported.png" -format "%[pixel:p{$((87 * scale)),$((12 * scale))}]" info:)
echo "cell (0, 0) after Alt+I: $imported"
case "$imported" in
  "srgb(255,0,0)" | "rgb(255,0,0)") ;;
  *) fail "cell (0, 0) is not the picture's red as colour 40 after Alt+I ($imported)" ;;
esac

press Escape y
expect_credits "$scale"
press x
expect_exit 0
echo "PASS"
