#!/usr/bin/env bash
# Measures how long a key or a click takes to show its whole result, as the X server sees it:
# starts the editor under a virtual X server, and latency-probe presses cursor keys (or clicks two
# cells of the grid in turn, with INPUT=pointer, or presses W and Q in turn, each a change of the
# tile that its recovery record follows, with INPUT=changes) at uneven intervals through XTest,
# follows the window's damage reports and times each press to the last report that changed a pixel.
#   [INPUT=keys|changes|pointer] scripts/measure-latency.sh [PATH-TO-QUILTWORKS] [PRESSES] [OPTIONS...]
# Prints the median, the 90th percentile and the largest delay, and the pictures put per press.
set -euo pipefail
here=$(dirname "$0")
source "$here/lib/xvfb.bash"

program=$(realpath "${1:-build/release/quiltworks}")
presses=${2:-40}
input=${INPUT:-keys}
case "$input" in
  keys | changes | pointer) ;;
  *) echo "INPUT is keys, changes or pointer, not $input" >&2; exit 2 ;;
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

cc -O2 -o "$work/latency-probe" "$here/latency-probe.c" -lX11 -lXdamage -lXtst -lXext
start_xvfb "$work"

mkdir "$work/folder" "$work/home"
(cd "$work/folder" && HOME="$work/home" XDG_STATE_HOME="${XDG_STATE_HOME:-$work/state}" \
  exec "$program" "$@") 2>/dev/null &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n1)
timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
timeout 10 xdotool key x
sleep 1

if [ "$input" = pointer ]; then
  # Where the middle of screen pixel (X, Y) lies in the window: the picture at its whole
  # scale, centred. Cells (2, 2) and (5, 2) of the grid in turn.
  eval "$(timeout 10 xdotool getwindowgeometry --shell "$window")"
  scale=$((WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200))
  window_x() { echo $(((WIDTH - 320 * scale) / 2 + $1 * scale + scale / 2)); }
  window_y() { echo $(((HEIGHT - 200 * scale) / 2 + $1 * scale + scale / 2)); }
  where=(pointer "$(window_x 97)" "$(window_y 22)" "$(window_x 112)" "$(window_y 22)")
else
  where=("$input")
fi
timeout $((presses + 30)) "$work/latency-probe" "$window" "$presses" "${where[@]}" >"$work/times"

awk -v input="$input" '
  $1 == "none" { ++unchanged; next }
  { delay[++n] = $1; pictures[$2]++ }
  END {
    if (n == 0) { print "no " input " press changed the window"; exit 1 }
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && delay[j - 1] > delay[j]; --j) {
      t = delay[j]; delay[j] = delay[j - 1]; delay[j - 1] = t
    }
    median = (n % 2) ? delay[(n + 1) / 2] : (delay[n / 2] + delay[n / 2 + 1]) / 2
    p90 = delay[int(0.9 * (n - 1)) + 1]
    printf "%d %s presses, press -> last changed pixel on screen:\n", n, input
    printf "  median %6.2f ms, p90 %6.2f ms, largest %6.2f ms\n", median, p90, delay[n]
    printf "  pictures put per press:"
    for (k in pictures) printf " %d x %d", pictures[k], k
    printf "\n"
    if (unchanged) printf "  %d presses changed nothing on screen\n", unchanged
  }
' "$work/times"
