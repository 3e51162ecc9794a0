#!/usr/bin/env bash
# Types into the real window under a virtual X server and checks the magnified grid: Right then
# SPACE sets cell (1, 0) to the drawing colour (white) and leaves cell (0, 0) black; one W
# raises cell (0, 0) to colour 1 exactly. Then quits through the credits and checks the exit
# status.
set -euo pipefail

program=$(realpath "${1:?usage: typing.sh PATH-TO-QUILTWORKS}")
scale=3

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 0
fi
for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/tiles"
(cd "$work/tiles" && exec "$program" --scale "$scale") 2>"$work/program.log" &
program_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quiltworks$' | head -n1) ||
  fail "no window appeared: $(cat "$work/program.log")"
xdotool windowfocus --sync "$window"

press() {
  xdotool key --delay 50 "$@"
  sleep 0.4
}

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

press Escape y
sleep 2  # the credits open their panel before they take a key
press x

status=""
for _ in $(seq 100); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    status=0
    wait "$program_pid" || status=$?
    break
  fi
  sleep 0.1
done
program_pid_done=$program_pid
program_pid=""
[ -n "$status" ] || { kill "$program_pid_done"; fail "the program did not end after the credits"; }
[ "$status" = "0" ] || fail "exit status $status: $(cat "$work/program.log")"
echo "PASS"
