# Sourced by the window checks: what every session under Xvfb needs.

# require_x_tools NAME: exits 77 (skipped) unless Xvfb, xvfb-run, xauth and xdotool are there.
require_x_tools() {
  for p in xvfb-run Xvfb xdotool xauth; do
    if ! command -v "$p" >/dev/null 2>&1; then
      echo "$1: $p is not installed; skipped"
      exit 77
    fi
  done
}

# await_window PID: sets `id` to tarvic's window once it shows (a loaded machine can take
# seconds to start a program: the wait is long but bounded); without one, stops PID and fails.
await_window() {
  id=""
  for _ in $(seq 300); do
    id=$(xdotool search --name '^tarvic$' 2>/dev/null | head -1)
    [ -n "$id" ] && return 0
    sleep 0.1
  done
  echo "FAIL: no window appeared"
  kill "$1"
  wait "$1"
  return 1
}
