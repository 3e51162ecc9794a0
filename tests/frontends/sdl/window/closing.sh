#!/usr/bin/env bash
# Closing the window (its close button; Alt+F4 under a window manager) never loses a changed
# tile silently: an unchanged tile ends the run with status 0 at once; a changed one gets the
# editor's own quit question, and a second close while it shows ends the run with status 0.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

# Unchanged: on the opening page and on the editor screen.
start_program
close_window
expect_exit 0
echo "closed on the opening page"

start_program
press x
close_window
expect_exit 0
echo "closed an unchanged tile"

# Changed: the close is taken as ESC, so the picture is the one ESC gives.
headless_shot ' <space><esc>' "$work/question.png"
start_program
press x space
close_window_taken
running || fail "the program ended with a changed tile"
expect_window_shows "$work/question.png" 3 question
echo "asked before closing a changed tile"
close_window
expect_exit 0
echo "a second close while asking ended the run"

# A close behind a typed-ahead key judges the tile that key makes: the program is stopped while
# the key and the close wait in its queue, so both arrive in one batch.
start_program
press x
window_shot "$work/before-batch.png" || fail "the window cannot be read before the batch"
kill -STOP "$program_pid"
xdotool key space
close_window
kill -CONT "$program_pid"
expect_change_from "$work/before-batch.png" "the typed-ahead key and the close"
running || fail "a close behind a typed-ahead key ended the run before the key was taken"
expect_window_shows "$work/question.png" 3 question-behind-key
close_window
expect_exit 0
echo "a close behind a typed-ahead key waited for the key"

# N goes back to the editor; closing asks again, and Y leads to the credits as ESC does,
# where a close ends the run.
start_program
press x space
close_window_taken
press n
running || fail "the program ended after N"
close_window_taken
running || fail "the program ended at the second question"
press y
expect_credits
close_window
expect_exit 0
echo "N kept the tile; Y went on to the credits, where a close ended the run"

# A close on another screen waits for the editor screen: the help pages turn as before.
headless_shot ' <space><f1><space><space><space><esc>' "$work/question-after-help.png"
start_program
press x space F1
close_window
running || fail "the program ended on the help pages"
press space space space
expect_window_shows "$work/question-after-help.png" 3 question-after-help
close_window
expect_exit 0
echo "a close on the help pages was held until the editor read a key"
# The failure report: a close ends it, and the run keeps the report's status.
start_program MISSING
press x
close_window
expect_exit 1
echo "a close on the failure report ended the run with status 1"
echo "PASS"
