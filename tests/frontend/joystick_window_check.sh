#!/usr/bin/env bash
# The mouse as joystick A in the window (--joystick mouse), under Xvfb: the pointer moved to the
# window's top right corner and the left button pressed; the program waits for STRIG(1), then
# writes STICK(0) and STICK(1) to a file. The top edge is position 1 (A-Y drops first) and the
# right edge 200, read one later as the second drop.
# Usage: joystick_window_check.sh TARVIC. Exits 77 (skipped) without Xvfb or xdotool.
set -u
tarvic=${1:?usage: joystick_window_check.sh TARVIC}
inside=${2:-}
tarvic=$(cd "$(dirname "$tarvic")" && pwd)/$(basename "$tarvic")
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_x_tools joystick_window_check
session() {
  cd "$work" || exit 1
  "$tarvic" --display window --joystick mouse STICK.BAS </dev/null >"$work/out" 2>"$work/err" &
  pid=$!
  await_window "$pid" || return 1
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --window "$id" $((WIDTH - 1)) 0
  sleep 0.3
  xdotool mousedown 1
  for _ in $(seq 300); do [ -s STICK.TXT ] && break; sleep 0.1; done
  xdotool mouseup 1
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: tarvic still runs"; kill -9 "$pid"
  fi
  wait "$pid"
}
if [ -n "$inside" ]; then
  work=$inside
  session
  exit $?
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/STICK.BAS" <<'BAS'
10 IF STRIG(1)=0 THEN 10
20 OPEN "O",#1,"STICK.TXT":PRINT #1,STICK(0);STICK(1):CLOSE #1:SYSTEM
BAS
timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$tarvic" "$work"
got=$(tr -d '\r\032' <"$work/STICK.TXT" 2>/dev/null)
if [ "$got" != " 201  1 " ]; then
  echo "FAIL: STICK.TXT holds '$got', want ' 201  1 '; stderr: $(cat "$work/err" 2>/dev/null)"
  exit 1
fi
echo "joystick_window_check: all passed"
