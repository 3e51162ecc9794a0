#!/usr/bin/env bash
# Full screen on and off, with and without a window manager: the whole picture, letterboxed at
# the largest whole scale (4 on a 1280 x 1024 screen), pixel for pixel the headless screenshot
# of the same keys; back in the window at its scale; the same after a resize. F9 repaints.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

headless_shot ' <right><space>' "$work/editor.png"
headless_shot ' <right><space><f9>' "$work/editor-f9.png"

start_program --scale 3
press x Right space
expect_window_shows "$work/editor.png" 3 windowed
press alt+Return
expect_root_shows "$work/editor.png" 4 fullscreen
echo "full screen shows the whole picture at scale 4"
press alt+Return
expect_window_shows "$work/editor.png" 3 windowed-again
xdotool key F9  # draws the same picture: the check below waits for it
expect_window_shows "$work/editor-f9.png" 3 after-f9
echo "back in the window at scale 3"
xdotool windowsize "$window" 1000 700
expect_window_shows "$work/editor-f9.png" 3 resized 1000 700
xdotool windowsize "$window" 960 600
echo "a resized window shows the picture at the largest whole scale that fits"
if [ "$window_manager" = openbox ]; then
  # The window manager keeps to the smallest size the window asks for.
  xdotool windowsize "$window" 100 100
  geometry=""
  smallest_size() {
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    [ "$geometry" = "320x200" ]
  }
  deadline=$((SECONDS + wait_seconds))
  until smallest_size; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the window became $geometry"
    sleep 0.1
  done
  expect_window_shows "$work/editor-f9.png" 1 smallest
  xdotool windowsize "$window" 960 600
  echo "the window cannot be made smaller than 320 x 200"
fi
press alt+Return
expect_root_shows "$work/editor-f9.png" 4 fullscreen-again
stop_program

headless_shot ' <idle>' "$work/empty-editor.png"
start_program --fullscreen
press x
expect_root_shows "$work/empty-editor.png" 4 started-fullscreen
press alt+Return
expect_window_shows "$work/empty-editor.png" 3 left-fullscreen
echo "--fullscreen starts in full screen and Alt+Enter leaves it"
stop_program

# The scale is lowered to fit the screen: 1280 x 1024 takes 4 times 320 x 200, not 5.
start_program --scale 5
grep -q "using 4" "$work/program.log" || fail "no note of the lowered scale: $(cat "$work/program.log")"
press x
expect_window_shows "$work/empty-editor.png" 4 lowered-scale
echo "--scale 5 became 4"
echo "PASS"
