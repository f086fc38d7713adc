#!/usr/bin/env bash
# The window as a person meets it, under Xvfb: tarvic started with a program in its window,
# typed at with xdotool, its content read back from the X server and compared with the
# picture tarvic composed (its F12 screenshot); closing the window ends tarvic with status 0
# and the files it was writing complete. Also: --display window without a display is refused
# with one line and status 1.
# Usage: window_check.sh TARVIC X_WINDOW_TOOL. Exits 77 (skipped) without Xvfb or xdotool.
set -u
tarvic=${1:?usage: window_check.sh TARVIC X_WINDOW_TOOL}
tool=${2:?usage: window_check.sh TARVIC X_WINDOW_TOOL}
inside=${3:-}  # the folder to work in, when run again inside the display xvfb-run made
tarvic=$(cd "$(dirname "$tarvic")" && pwd)/$(basename "$tarvic")
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
require_x_tools window_check
# The window shows the F12 picture; it is given a few seconds to draw its next frame.
matches() {  # matches WINDOW GOT.png
  for _ in $(seq 20); do
    "$tool" compare "$1" tarvic-0001.png "$2" 2>/dev/null && return 0
    sleep 0.25
  done
  "$tool" compare "$1" tarvic-0001.png "$2"
}
# Runs inside the display that xvfb-run made.
session() {
  cd "$work" || exit 1
  "$tarvic" --display window --dump-screen "$work/dump.txt" WIN.BAS </dev/null >"$work/win.out" 2>"$work/win.err" &
  pid=$!
  await_window "$pid" || return 1
  # Wait for the prompt, then type into the window.
  sleep 0.5
  xdotool type --window "$id" --delay 30 'Ada L.'
  xdotool key --window "$id" Return
  for _ in $(seq 300); do [ -s NAME.TXT ] && break; sleep 0.1; done
  sleep 0.3
  # F12: the composed picture; then the window's own pixels from the X server.
  xdotool key --window "$id" F12
  for _ in $(seq 300); do [ -s tarvic-0001.png ] && break; sleep 0.1; done
  sleep 0.2
  local rc=0
  matches "$id" "$work/window-got.png" || rc=1
  # The same after the window is made larger: the picture grows by whole numbers, centred.
  xdotool windowmove "$id" 0 0
  xdotool windowsize "$id" 1100 900
  sleep 0.5
  matches "$id" "$work/window-got-large.png" || rc=1
  "$tool" close "$id"
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: tarvic still runs after its window was closed"; kill -9 "$pid"; rc=1
  fi
  wait "$pid"
  echo "status=$?" >"$work/status"
  return $rc
}
if [ -n "$inside" ]; then
  work=$inside
  session
  exit $?
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# No display: one line, status 1, nothing drawn.
env -u DISPLAY -u WAYLAND_DISPLAY "$tarvic" --display window </dev/null >"$work/out" 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "--display window without a display: status $rc, want 1"
[ "$(wc -l <"$work/err")" = 1 ] || fail "--display window without a display: stderr is not one line: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "--display window without a display wrote to stdout: $(cat "$work/out")"

# The program: reads a line typed into the window, writes it to a file, then keeps a second
# file growing until the window is closed.
cat >"$work/WIN.BAS" <<'BAS'
10 KEY OFF:CLS:COLOR 14,1:PRINT " tarvic in a window ":COLOR 7,0
20 LINE INPUT "Name? ";A$
30 OPEN "O",#1,"NAME.TXT":PRINT #1,A$:CLOSE #1
40 COLOR 10:PRINT "Hello, ";A$:COLOR 7:LOCATE ,,0
50 OPEN "O",#2,"LOG.TXT"
60 I=I+1:PRINT #2,"line";I:GOTO 60
BAS

if ! timeout 150 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$tarvic" "$tool" "$work"; then
  fail "the window's content is not the composed picture (see above)"
  [ -f "$work/window-got.png" ] && cp "$work/window-got.png" "${TMPDIR:-/tmp}/tarvic-window-got.png" &&
    echo "  the window's content: ${TMPDIR:-/tmp}/tarvic-window-got.png"
fi
[ "$(cat "$work/status" 2>/dev/null)" = "status=0" ] ||
  fail "closing the window: $(cat "$work/status" 2>/dev/null), want status=0; stderr: $(cat "$work/win.err" 2>/dev/null)"
[ "$(tr -d '\r\032' <"$work/NAME.TXT" 2>/dev/null)" = "Ada L." ] ||
  fail "NAME.TXT holds '$(cat "$work/NAME.TXT" 2>/dev/null)', want the typed 'Ada L.'"
grep -q "Hello, Ada L." "$work/dump.txt" 2>/dev/null || fail "the screen does not greet: $(cat "$work/dump.txt" 2>/dev/null)"
# LOG.TXT was being written when the window closed: every line is whole and numbered in turn,
# and the file ends as CLOSE ends it (CR LF, then Ctrl-Z).
if [ -s "$work/LOG.TXT" ]; then
  [ "$(tail -c 3 "$work/LOG.TXT" | od -An -tx1 | tr -d ' \n')" = "0d0a1a" ] ||
    fail "LOG.TXT does not end as a closed file: $(tail -c 40 "$work/LOG.TXT" | od -c)"
  head -c -1 "$work/LOG.TXT" | awk '{ sub(/\r$/, ""); n++; if ($0 != "line " n " ") bad = 1 }
       END { exit bad || n == 0 }' || fail "LOG.TXT is not whole: $(head -c 40 "$work/LOG.TXT" | od -c)"
else
  fail "LOG.TXT was not written"
fi
if [ "$failures" -gt 0 ]; then
  echo "window_check: $failures failure(s)"
  exit 1
fi
echo "window_check: all passed"
