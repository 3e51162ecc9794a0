# Sourced by the measuring scripts: start_xvfb WORK starts a virtual X server of 1280 x 1024 with a
# black root window, sets xvfb_pid for the caller's clean-up and exports DISPLAY.
start_xvfb() {
  local work=$1
  # Xvfb picks a free display itself and writes its number when it is ready.
  Xvfb -displayfd 3 -br -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}
