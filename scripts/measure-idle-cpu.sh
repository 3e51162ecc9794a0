#!/usr/bin/env bash
# Measures the CPU an idle editor uses: starts the window under a virtual X server, leaves the
# opening page, waits 2 s, then counts the process's CPU time over 5 s and prints it as a
# percentage of one core.
#   scripts/measure-idle-cpu.sh [PATH-TO-QUILTWORKS] [KEYS...]
# KEYS (xdotool key names) are typed after the opening page, to measure another screen.
set -euo pipefail

program=${1:-build/quiltworks}
shift || true
program=$(realpath "$program")

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

(cd "$work" && exec "$program") &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quiltworks$' | head -n1)
xdotool windowfocus --sync "$window"
xdotool key x
for key in "$@"; do
  sleep 0.5
  xdotool key "$key"
done
sleep 2

# utime and stime are fields 14 and 15 of /proc/PID/stat, in clock ticks; the name field may
# hold blanks, so count from the closing parenthesis.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$program_pid/stat")
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))
}
seconds=5
before=$(cpu_ticks)
sleep "$seconds"
after=$(cpu_ticks)
ticks_per_second=$(getconf CLK_TCK)
awk -v used=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %.1f %% of one core\n", 100 * used / hz / s }'
