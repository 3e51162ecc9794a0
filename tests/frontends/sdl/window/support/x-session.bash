# Shared by the window tests: a virtual X server with a black root window, optionally Debian's
# openbox on it, the editor started in a fresh folder, and the checks on what the X server shows.
# Sourced after `set -euo pipefail`, with the arguments of the test:
#   PATH-TO-QUILTWORKS PATH-TO-CLOSE-WINDOW bare|openbox [WINDOW-OPTIONS...]
# The window options (such as --renderer accelerated) go to every window the test opens.
# A test that cannot run exits 77, which ctest reports as a skip.

program=$(realpath "${1:?usage: TEST PATH-TO-QUILTWORKS PATH-TO-CLOSE-WINDOW bare|openbox}")
close_window_tool=$(realpath "${2:?the close-window tool is missing}")
window_manager=${3:-bare}
window_options=("${@:4}")
screen_width=1280
screen_height=1024

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  exit 1
}

for tool in Xvfb xdotool xprop import convert compare timeout; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if [ "$window_manager" = openbox ]; then
  command -v openbox >/dev/null || skip "openbox is not installed"
fi

# Every command a test runs ends within a limit: a tool waiting on a window that has gone (import
# of a window that closes while it reads it waits for ever) fails its check instead of holding up
# the whole run. The tools keep their names; timeout(1) runs the real program, not these functions.
command_seconds=20
within() {
  local seconds=$1
  shift
  timeout --kill-after=2 "$seconds" "$@"
}
limited() { within "$command_seconds" "$@"; }
xdotool() { limited xdotool "$@"; }
xprop() { limited xprop "$@"; }
import() { limited import "$@"; }
convert() { limited convert "$@"; }
compare() { limited compare "$@"; }

work=$(mktemp -d)
mkdir "$work/tiles"
# The records of unsaved tiles go into the test's own folder, never the user's. Each start finds
# none, unless the test sets keep_unsaved_records=1 to see what an earlier start left.
export XDG_STATE_HOME="$work/state"
keep_unsaved_records=0
xvfb_pid=""
manager_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "work folder: $work" || rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -br -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

manager_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Openbox now and then fails to open a display that a loaded machine's Xvfb has only just
# announced: a manager that ended without taking the screen is started again, up to three times.
if [ "$window_manager" = openbox ]; then
  for _ in 1 2 3; do
    HOME="$work" openbox >"$work/openbox.log" 2>&1 &
    manager_pid=$!
    for _ in $(seq 100); do
      manager_running && break
      kill -0 "$manager_pid" 2>/dev/null || break
      sleep 0.1
    done
    manager_running && break
  done
  manager_running || fail "openbox did not start: $(cat "$work/openbox.log")"
fi

# Starts the editor in the tiles folder with the given arguments and waits for its window.
window=""
start_program() {
  [ "$keep_unsaved_records" = 1 ] || rm -rf "$XDG_STATE_HOME"
  (cd "$work/tiles" && exec "$program" "${window_options[@]}" "$@") 2>"$work/program.log" &
  program_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n1) ||
    fail "no window appeared: $(cat "$work/program.log")"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  wait_until "the window showed nothing within ${wait_seconds} s: $(cat "$work/program.log")" \
    window_drawn
}

# How long a wait for something the test needs may take before the test fails.
wait_seconds=10

# Runs the command every 0.1 s until it succeeds; fails with the message after wait_seconds.
wait_until() {
  local message=$1 deadline=$((SECONDS + wait_seconds))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$message"
    sleep 0.1
  done
}

# The window's picture into a file; false while the window cannot be read. Well within the waits
# that poll it, so a shot of a window that closed meanwhile leaves them time to see the end.
window_shot() {
  within 5 import -window "$window" "$1" 2>/dev/null
}

# Whether the window shows anything but black.
window_drawn() {
  window_shot "$work/drawn.png" || return 1
  [ "$(convert "$work/drawn.png" -format '%[fx:maxima>0]' info: 2>/dev/null)" = 1 ]
}

# Whether the program ended or its window no longer shows the picture in the file.
window_changed_from() {
  running || return 0
  window_shot "$work/changed.png" || return 1
  [ "$(differing_pixels "$work/changed.png" "$1")" != "0" ]
}

# Waits for the program to take what was sent after the picture in the file was shot: its window
# shows something else, or it ended.
expect_change_from() {
  local before=$1 what=$2
  wait_until "$what: the window did not change within ${wait_seconds} s" window_changed_from "$before"
}

# Presses the keys one at a time, each once the window shows what the one before it did. Every
# key must change the picture or end the run.
press() {
  local key
  for key in "$@"; do
    window_shot "$work/before-key.png" || fail "the window cannot be read before $key"
    xdotool key "$key"
    expect_change_from "$work/before-key.png" "the key $key"
  done
}

# The credits take a key once their panel is open and their texts are drawn: waits until the
# window's title line of the credits is the headless one, at the window's scale (3 by default).
credits_title_matches() {
  window_shot "$work/credits-now.png" || return 1
  convert "$work/credits-now.png" -crop "$3" +repage "$work/credits-now-title.png" 2>/dev/null ||
    return 1
  [ "$(differing_pixels "$work/credits-now-title.png" "$1")" = "0" ]
}
expect_credits() {
  local scale=${1:-3}
  local band="$((100 * scale))x$((10 * scale))+$((100 * scale))+$((18 * scale))"
  [ -s "$work/credits.png" ] || headless_shot ' <space><esc>y' "$work/credits.png"
  letterboxed "$work/credits.png" "$scale" "$((320 * scale))" "$((200 * scale))" \
    "$work/credits-expected.png"
  convert "$work/credits-expected.png" -crop "$band" +repage "$work/credits-title.png"
  wait_until "the credits did not show their texts within ${wait_seconds} s" \
    credits_title_matches "$work/credits-title.png" "$scale" "$band"
}

# The close button: the window manager's Alt+F4 under openbox, the same message sent by hand
# on a bare server.
close_window() {
  if [ "$window_manager" = openbox ]; then
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key alt+F4
  else
    limited "$close_window_tool" "$window"
  fi
}

# Closes the window and waits for the program to take the close: its window shows something
# else (the quit question), or it ended.
close_window_taken() {
  window_shot "$work/before-close.png" || fail "the window cannot be read before the close"
  close_window
  expect_change_from "$work/before-close.png" "the close"
}

running() {
  kill -0 "$program_pid" 2>/dev/null
}

# Ends the program with SIGTERM, or with SIGKILL when it has not ended 5 s later.
stop_program() {
  kill -TERM "$program_pid" 2>/dev/null || true
  for _ in $(seq 50); do
    running || break
    sleep 0.1
  done
  kill -KILL "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# Waits up to 5 s for the program to end and checks its exit status.
expect_exit() {
  local expected=$1 status=""
  for _ in $(seq 50); do
    if ! running; then
      status=0
      wait "$program_pid" || status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "the program did not end: $(cat "$work/program.log")"
  program_pid=""
  [ "$status" = "$expected" ] || fail "exit status $status, not $expected: $(cat "$work/program.log")"
}

# Waits up to 5 s for the window's title.
expect_title() {
  local expected=$1 title=""
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$window" 2>/dev/null) || title=""
    [ "$title" = "$expected" ] && return 0
    sleep 0.1
  done
  fail "the title is \"$title\", not \"$expected\""
}

# The headless screenshot of a key script, as the reference picture.
headless_shot() {
  local keys=$1 out=$2
  mkdir -p "$work/headless"
  (cd "$work/headless" && limited "$program" --headless --keys "$keys<shot:shot.png>") ||
    fail "the headless run of $keys failed"
  mv "$work/headless/shot.png" "$out"
}

# The reference picture magnified SCALE times and centred on a black WIDTH x HEIGHT picture.
letterboxed() {
  local reference=$1 scale=$2 width=$3 height=$4 out=$5
  convert "$reference" -type TrueColor -filter point -resize "$((scale * 100))%" \
    -background black -gravity center -extent "${width}x${height}" "$out"
}

# Counts the pixels in which two pictures differ; 0 when equal.
differing_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}

# Checks that the root window shows the reference picture letterboxed at SCALE over the screen.
expect_root_shows() {
  local reference=$1 scale=$2 label=$3 difference=""
  letterboxed "$reference" "$scale" "$screen_width" "$screen_height" "$work/expected-$label.png"
  for _ in $(seq 20); do
    import -window root "$work/root-$label.png" || rm -f "$work/root-$label.png"
    difference=$(differing_pixels "$work/root-$label.png" "$work/expected-$label.png")
    [ "$difference" = "0" ] && return 0
    sleep 0.25
  done
  fail "$label: the screen differs from the reference in $difference pixels"
}

# Checks that the window's inside shows the reference picture at SCALE, centred in WIDTH x
# HEIGHT (by default the picture's own size at that scale).
expect_window_shows() {
  local reference=$1 scale=$2 label=$3 difference=""
  local width=${4:-$((320 * scale))} height=${5:-$((200 * scale))}
  letterboxed "$reference" "$scale" "$width" "$height" "$work/expected-$label.png"
  for _ in $(seq 20); do
    window_shot "$work/window-$label.png" || rm -f "$work/window-$label.png"
    difference=$(differing_pixels "$work/window-$label.png" "$work/expected-$label.png")
    [ "$difference" = "0" ] && return 0
    sleep 0.25
  done
  fail "$label: the window differs from the reference in $difference pixels"
}
