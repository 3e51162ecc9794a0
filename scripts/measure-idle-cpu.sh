#!/usr/bin/env bash
# Measures the CPU the window uses while it waits, on every screen: starts the editor under a
# virtual X server, types the keys that reach the screen, lets it settle, then adds up the CPU
# time of all its threads (from /proc/PID/task/*/schedstat, in nanoseconds) over a few seconds.
# GrafX2, when installed, is measured the same way for comparison. Prints one line a screen in
# percent of one core, to 0.01 %.
#   scripts/measure-idle-cpu.sh [PATH-TO-QUILTWORKS] [SECONDS]
# With SHOTS=FOLDER each screen's picture is kept there, to see that the keys reached it.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.bash"

program=$(realpath "${1:-build/release/quiltworks}")
seconds=${2:-5}

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"

# A folder with a tile and a picture, so that the file pickers and the import have work.
mkdir "$work/folder" "$work/home"
printf '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n%.0s' $(seq 15) >"$work/folder/CAVE.TSV"
convert -size 320x200 gradient:blue-red -colors 200 "GIF87:$work/folder/PICTURE.GIF" 2>/dev/null || true

# The CPU time of all the process's threads, in nanoseconds.
cpu_nanoseconds() {
  cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d\n", sum }'
}

wakeups() {
  awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"
}

# Measures the running process over the seconds and prints the line.
measure() {
  local label=$1 before after woke_before woke_after
  woke_before=$(wakeups)
  before=$(cpu_nanoseconds)
  sleep "$seconds"
  after=$(cpu_nanoseconds)
  woke_after=$(wakeups)
  kill -0 "$pid" 2>/dev/null || { printf '%-22s ended before the measurement\n' "$label"; return; }
  awk -v label="$label" -v used=$((after - before)) -v s="$seconds" \
    -v woke=$((woke_after - woke_before)) \
    'BEGIN { printf "%-22s %7.2f %%  %8.1f wakes/s\n", label, 100 * used / 1e9 / s, woke / s }'
}

stop() {
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# One screen: a fresh editor, the keys that reach the screen, a settling pause, the measurement.
screen() {
  local label=$1 settle=$2 arguments=$3
  shift 3
  # shellcheck disable=SC2086 # the arguments are words
  (cd "$work/folder" && HOME="$work/home" exec "$program" $arguments) 2>/dev/null &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  for key in "$@"; do
    sleep 0.3
    xdotool key "$key"
  done
  sleep "$settle"
  [ -n "${SHOTS:-}" ] && import -window root "$SHOTS/${label//[ ,]/_}.png"
  measure "$label"
  stop
}

printf '%-22s %9s  %14s\n' "screen ($seconds s)" "CPU" "wakes"
screen "opening page" 1 ""
screen "editor" 1 "" x
screen "editor, trace on" 1 "" x t
screen "colour picker" 1 "" x Tab
screen "help pages" 1 "" x F1
screen "key help" 1 "" x question
screen "options" 1 "" x F8
screen "test view" 1 "" x F4
screen "selection frame" 1 "" x F6
screen "save-as prompt" 1 "" x a
screen "tile picker" 1 "" x l
screen "GIF picker" 1 "" x i
screen "GIF import box" 1 "" x i Return
screen "quit question" 1 "" x Escape
screen "new-tile question" 1 "" x n
screen "credits" 3 "" x Escape y
screen "failure report" 1 "MISSING" x

if command -v grafx2 >/dev/null; then
  (cd "$work/folder" && HOME="$work/home" exec grafx2) 2>/dev/null &
  pid=$!
  sleep 3
  measure "GrafX2 (idle)"
  stop
else
  echo "grafx2 is not installed (apt-get install grafx2 to compare)"
fi
