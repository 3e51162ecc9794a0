#!/usr/bin/env bash
# A long picture decode in Alt+I stays answerable: once it shows that it is at work, SIGTERM
# ends the run within a second, and Escape brings back the editor.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

command -v python3 >/dev/null || skip "python3 is not installed"
# Decoded in about 25 s here: far longer than the waits below.
timeout 60 python3 "$(dirname "$0")/support/slow-png.py" 131072 "$work/tiles/slow.png" ||
  fail "the slow picture could not be made"

# Starts the decode of the slow picture and waits for its mark on the window, due after 0.5 s.
start_slow_decode() {
  start_program
  press x alt+i
  window_shot "$work/picker.png" || fail "the window cannot be read on the picker"
  xdotool key Return
  wait_seconds=3 expect_change_from "$work/picker.png" "the mark of the decode"
}

start_slow_decode
running || fail "the program ended during the decode"
kill -TERM "$program_pid"
for _ in $(seq 10); do
  running || break
  sleep 0.1
done
running && fail "the program still ran 1 s after SIGTERM"
expect_exit 0
echo "SIGTERM ended a decode within 1 s"

# The editor as Alt+I leaves it when the folder holds no picture.
headless_shot 'x<alt-i>' "$work/editor.png"
start_slow_decode
xdotool key Escape
expect_window_shows "$work/editor.png" 3 editor-after-escape
running || fail "the program ended after Escape"
close_window
expect_exit 0
echo "Escape gave a decode up and brought back the editor"
