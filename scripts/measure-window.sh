#!/usr/bin/env bash
# Measures what the window costs: time from start to the first picture on screen, peak memory
# (VmHWM) and threads, for the editor with each renderer and for GrafX2 (another SDL pixel
# editor, when installed) started the same way, side by side under one virtual X server.
#   scripts/measure-window.sh [PATH-TO-QUILTWORKS] [RUNS]
# Prints the median of RUNS runs (default 7) of each. Needs Xvfb, a C compiler and libx11-dev.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.bash"

program=$(realpath "${1:-build/release/quiltworks}")
runs=${2:-7}
here=$(dirname "$(realpath "$0")")

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/window-probe" "$here/window-probe.c" -lX11

# The root window is black, so the first picture is the first pixel that is not black.
start_xvfb "$work"
mkdir "$work/home" "$work/folder"

# One run: the probe starts the program in an empty folder with an empty home and ends it
# after it has settled for a second.
measure_once() {
  (cd "$work/folder" && HOME="$work/home" "$work/window-probe" 1 "$@" 2>/dev/null)
}

median() {
  sort -n | awk '{ value[NR] = $1 } END { print (NR % 2) ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2 }'
}

# The median of one of the probe's figures over the runs.
figure() {
  sed -n "s/.*$1=\([0-9.]*\).*/\1/p" "$work/results" | median
}

report() {
  local label=$1 first peak threads
  shift
  : >"$work/results"
  for _ in $(seq "$runs"); do
    measure_once "$@" >>"$work/results" || true
  done
  if [ ! -s "$work/results" ]; then
    printf '%-34s did not show a picture\n' "$label"
    return
  fi
  first=$(figure first_frame_ms)
  peak=$(figure vmhwm_kb)
  threads=$(figure threads)
  printf '%-34s %8.1f ms %8.1f MB %6d\n' "$label" "$first" "$(echo "$peak" | awk '{ print $1 / 1024 }')" "$threads"
}

printf '%-34s %11s %11s %6s\n' "median of $runs runs" "first frame" "VmHWM" "threads"
report "quiltworks (software renderer)" "$program"
report "quiltworks --renderer accelerated" "$program" --renderer accelerated
if command -v grafx2 >/dev/null; then
  report "grafx2" grafx2
else
  echo "grafx2 is not installed (apt-get install grafx2 to compare)"
fi
