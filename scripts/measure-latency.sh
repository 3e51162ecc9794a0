#!/usr/bin/env bash
# Measures how long a key or a click takes to show its result: starts the editor under a
# virtual X server with QUILTWORKS_TRACE set (it then writes a line on standard error for every
# key event, every mouse button event and every picture put on screen, with the wall-clock
# time), presses cursor keys (or clicks two cells of the grid in turn, with INPUT=pointer) at
# uneven intervals with xdotool, and pairs each press with the first picture shown after it.
#   [INPUT=keys|pointer] scripts/measure-latency.sh [PATH-TO-QUILTWORKS] [PRESSES] [OPTIONS...]
# Prints the median and the largest delay from just before xdotool runs, and from the event
# reaching the program, to the picture.
set -euo pipefail
source "$(dirname "$0")/lib/xvfb.bash"

program=$(realpath "${1:-build/release/quiltworks}")
presses=${2:-40}
input=${INPUT:-keys}
case "$input" in
  keys) event_name=key ;;
  pointer) event_name=pointer ;;
  *) echo "INPUT is keys or pointer, not $input" >&2; exit 2 ;;
esac
shift 2 || shift $#

work=$(mktemp -d)
xvfb_pid=""
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work"

mkdir "$work/folder"
(cd "$work/folder" && QUILTWORKS_TRACE=1 exec "$program" "$@") 2>"$work/trace" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key x
sleep 1

# Where the middle of screen pixel (X, Y) lies in the window: the picture at its whole scale,
# centred.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200))
window_x() { echo $(((WIDTH - 320 * scale) / 2 + $1 * scale + scale / 2)); }
window_y() { echo $(((HEIGHT - 200 * scale) / 2 + $1 * scale + scale / 2)); }

# Right and Left in turn, or clicks on cells (2, 2) and (5, 2) in turn, so that every press
# moves the cursor and changes the picture; the pauses fall at every phase of the 70 Hz
# retrace.
: >"$work/pressed"
for i in $(seq "$presses"); do
  sleep "0.$((RANDOM % 150 + 100))"
  if [ "$input" = pointer ]; then
    cell_x=97
    [ $((i % 2)) -eq 0 ] && cell_x=112
    xdotool mousemove --window "$window" "$(window_x "$cell_x")" "$(window_y 22)"
    date +%s%6N >>"$work/pressed"
    xdotool click 1
  else
    key=Right
    [ $((i % 2)) -eq 0 ] && key=Left
    date +%s%6N >>"$work/pressed"
    xdotool key "$key"
  fi
done
sleep 0.5

awk -v event_name="$event_name" '
  FNR == NR { pressed[++presses] = $1; next }
  $1 == "quiltworks-trace:" && $2 == event_name { keys[++keyCount] = $3 }
  $1 == "quiltworks-trace:" && $2 == "present" { shown[++shownCount] = $3 }
  function firstAfter(list, count, time,    i) {
    for (i = 1; i <= count; ++i) if (list[i] >= time) return list[i]
    return -1
  }
  function sortList(list, n,    i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && list[j - 1] > list[j]; --j) {
      t = list[j]; list[j] = list[j - 1]; list[j - 1] = t
    }
  }
  function median(list, n) {
    sortList(list, n)
    return (n % 2) ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  END {
    n = 0
    for (p = 1; p <= presses; ++p) {
      event = firstAfter(keys, keyCount, pressed[p])
      picture = firstAfter(shown, shownCount, event)
      if (event < 0 || picture < 0) continue
      ++n
      fromPress[n] = (picture - pressed[p]) / 1000
      fromEvent[n] = (picture - event) / 1000
    }
    if (n == 0) { print "no " event_name " was followed by a picture"; exit 1 }
    printf "%d presses, %s -> picture on screen:\n", n, event_name
    m = median(fromPress, n); printf "  from before xdotool:   median %6.2f ms, largest %6.2f ms\n", m, fromPress[n]
    m = median(fromEvent, n); printf "  from the %s event:  median %6.2f ms, largest %6.2f ms\n", event_name, m, fromEvent[n]
  }
' "$work/pressed" "$work/trace"
