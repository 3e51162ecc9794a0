#!/usr/bin/env bash
# Types into the real window and checks the magnified grid: Right then SPACE sets cell (1, 0) to
# the drawing colour (white) and leaves cell (0, 0) black; one W raises cell (0, 0) to colour 1
# exactly; Alt+I takes a piece of a red picture. Then quits through the credits and checks the
# exit status.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"
scale=3

start_program --scale "$scale"
press x  # leaves the opening page
press Right space

import -window "$window" "$work/shot.png"

# The mean of the cell's magnified pixels: 1 for all white, 0 for all black.
cell_brightness() {
  local x=$1 y=$2 size=$((4 * scale))
  convert "$work/shot.png" -crop "${size}x${size}+$((x * scale))+$((y * scale))" +repage \
    -colorspace Gray -format '%[fx:mean]' info:
}
white=$(cell_brightness 91 11)
black=$(cell_brightness 86 11)
echo "cell (1, 0): $white, cell (0, 0): $black"
[ "$white" = "1" ] || fail "cell (1, 0) is not white ($white)"
[ "$black" = "0" ] || fail "cell (0, 0) is not black ($black)"

# W raises every cell by one: a press that gave two keys would raise cell (0, 0) to colour 2.
press w
import -window "$window" "$work/raised.png"
raised=$(convert "$work/raised.png" -format "%[pixel:p{$((87 * scale)),$((12 * scale))}]" info:)
echo "cell (0, 0) after W: $raised"
case "$raised" in
  "srgb(0,0,170)" | "rgb(0,0,170)") ;;
  *) fail "cell (0, 0) is not colour 1 after one W ($raised)" ;;
esac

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
sleep 2  # the credits open their panel before they take a key
press x
expect_exit 0
echo "PASS"
