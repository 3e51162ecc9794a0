#!/usr/bin/env bash
# A key script plays in the window as it plays headless, and the live keyboard follows it; the
# window's close and a signal are heard while a script plays.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

# The window shows the headless screenshot of the script's keys, then takes live keys.
headless_shot ' <right><space><down>' "$work/scripted.png"
headless_shot ' <right><space><down><space>' "$work/then-live.png"
start_program --keys ' <right><space><down>'
expect_window_shows "$work/scripted.png" 3 scripted
press space
expect_window_shows "$work/then-live.png" 3 then-live
echo "the script played as headless and the live keyboard followed"
close_window_taken
running || fail "a close with a changed tile ended the run"
close_window
expect_exit 0

# Its shots are the headless ones: taken at key requests, after the cursor is drawn.
start_program --keys " <right><space><shot:$work/window-shot.png>"
wait_until "the window's script wrote no shot" test -s "$work/window-shot.png"
headless_shot ' <right><space>' "$work/headless-shot.png"
cmp -s "$work/window-shot.png" "$work/headless-shot.png" ||
  fail "the window's shot differs from the headless one"
echo "a shot in the window is the headless shot"
close_window_taken
close_window
expect_exit 0

# A close while a long script idles: the tile is unchanged, so the run ends.
start_program --keys ' <idle:1000000>'
close_window
expect_exit 0
echo "a close while the script played ended the run"

# SIGTERM ends the run with status 0, while a script plays and while the editor waits.
start_program --keys ' <idle:1000000>'
kill -TERM "$program_pid"
expect_exit 0
start_program
press x space
kill -TERM "$program_pid"
expect_exit 0
echo "SIGTERM ended the run with status 0"
echo "PASS"
