#!/usr/bin/env bash
# A changed tile outlives a run that ends without a quit: killed (SIGKILL), terminated (SIGTERM),
# hung up (SIGHUP) or interrupted (SIGINT). The next start in the same folder asks on the prompt line, Y brings the
# change back, and A writes it to a file just as the same keys do in a run that never ended.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"
keep_unsaved_records=1
records="$XDG_STATE_HOME/quiltworks"

# The references from headless runs with records of their own.
reference="$work/reference"
mkdir -p "$reference"
headless() {
  (cd "$reference" && XDG_STATE_HOME="$reference/state" limited "$program" --headless --recovery --keys "$1") ||
    fail "the headless run of $1 failed"
}
headless 'x<right> '
headless 'x<shot:question.png>'
headless 'xy<right><right><down><shot:recovered.png>'
(cd "$reference" && limited "$program" --headless --keys 'x<right> aSAVED<enter>n') || fail "no reference tile"

records_kept() {
  [ -n "$(ls -A "$records" 2>/dev/null)" ]
}

# signal, the exit status it gives
for ending in "KILL 137" "TERM 0" "HUP 0" "INT 0"; do
  read -r signal status <<<"$ending"
  start_program
  press x Right space
  wait_until "no record of the changed tile before SIG$signal" records_kept
  kill -"$signal" "$program_pid"
  expect_exit "$status"
  [ -n "$(ls -A "$records" 2>/dev/null)" ] || fail "SIG$signal lost the record"

  start_program
  press x
  expect_window_shows "$reference/question.png" 3 "question-after-$signal"
  press y Right Right Down
  expect_window_shows "$reference/recovered.png" 3 "recovered-after-$signal"
  expect_title "*UNTITLED - Quiltworks"
  press a s a v e d Return n
  wait_until "A did not save SAVED.tsv after SIG$signal" test -s "$work/tiles/SAVED.tsv"
  cmp "$reference/SAVED.tsv" "$work/tiles/SAVED.tsv" || fail "the tile saved after SIG$signal differs"
  rm "$work/tiles/SAVED.tsv"
  [ -z "$(ls -A "$records")" ] || fail "the save left the record"
  press Escape y
  expect_credits
  press x
  expect_exit 0
  echo "SIG$signal kept the change, and Y brought it back"
done

# N deletes the record: the start after it asks nothing, so its first key moves the cursor.
start_program
press x Right space
kill -KILL "$program_pid"
expect_exit 137
start_program
press x n
[ -z "$(ls -A "$records")" ] || fail "N left the record"
kill -KILL "$program_pid"
expect_exit 137
echo "N deleted the record"

start_program --no-recovery
press x Right space
kill -KILL "$program_pid"
expect_exit 137
[ -z "$(ls -A "$records")" ] || fail "--no-recovery wrote a record"
echo "--no-recovery kept nothing"
echo "PASS"
