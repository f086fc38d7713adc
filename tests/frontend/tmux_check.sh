#!/usr/bin/env bash
# tarvic at a real terminal: started in tmux, typed at, read back from the pane.
#   - a program line typed and listed; the cursor moved up onto the listed line, the line
#     changed there and entered; LIST shows the change
#   - Ctrl-C stops a running loop with "Break in"
#   - SYSTEM, SIGTERM, SIGINT and SIGABRT leave the terminal as it was (main screen, cursor)
#   - a terminal made too small shows a note, and the screen comes back when it is enlarged
#   - a terminal smaller than the screen is refused with a message and status 1
#   - in SCREEN 3 the printed text is read back from the picture, with a note on row 25
# Usage: tmux_check.sh TARVIC. Exits 77 (skipped) when tmux is not installed.
set -u
tarvic=${1:?usage: tmux_check.sh TARVIC}
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux_check: tmux is not installed; skipped"
  exit 77
fi
tarvic=$(cd "$(dirname "$tarvic")" && pwd)/$(basename "$tarvic")
# The terminal front end is the default only without a display: on a desktop the window would be.
unset DISPLAY WAYLAND_DISPLAY
work=$(mktemp -d)
sock="tarvic-check-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A session that outlives every check: killing the check session must not stop the server, or
# the next start races the old server's shutdown for the socket.
tm new-session -d -s keep "sleep 3600"
failures=0
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  tm capture-pane -p -J -S -100 -t check 2>/dev/null
  failures=$((failures + 1))
}
screen() { tm capture-pane -p -J -S -100 -t check; }
# Waits up to 30 s until the pane shows a line matching the pattern (a loaded machine is slow).
wait_for() {
  for _ in $(seq 300); do
    if screen | grep -qE -- "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
wait_until() {  # wait_until COMMAND...: up to 30 s until the command succeeds
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# Runs tarvic in a pane of the given size; a shell stays behind it to show its exit status and
# to let the terminal's state be read once it has ended.
start() {  # start WIDTH HEIGHT [ARGS...]
  local w=$1 h=$2
  shift 2
  tm kill-session -t check 2>/dev/null
  tm new-session -d -s check -x "$w" -y "$h" -c "$work" \
    "sh -c '\"$tarvic\" $*; echo tarvic-status=\$?; sleep 60'"
}
# Waits until tarvic has ended and checks the status it ended with.
ended_with() {
  wait_for "tarvic-status=$1"
}
tarvic_pid() {
  local shell_pid
  shell_pid=$(tm display-message -p -t check '#{pane_pid}')
  ps -o pid= --ppid "$shell_pid" | awk '{ print $1; exit }'
}
terminal_restored() {  # what: the way tarvic ended
  [ "$(tm display-message -p -t check '#{alternate_on}')" = 0 ] ||
    fail "the alternate screen is still on after $1"
  [ "$(tm display-message -p -t check '#{cursor_flag}')" = 1 ] ||
    fail "the cursor is still hidden after $1"
}
type_line() {
  tm send-keys -t check -l "$1"
  tm send-keys -t check Enter
}

# Editing on the screen.
start 80 25
wait_for '^Ok' || fail "no Ok at start-up"
type_line 'CLS'
type_line '10 PRINT "HI"'
type_line 'LIST'
wait_for '^10 PRINT "HI"' || fail "LIST did not show the line"
# The cursor stands below the Ok after the listing: two rows up is the listed line.
tm send-keys -t check Up Up Right Right Right Right Right Right Right Right Right Right
tm send-keys -t check -l 'BYE"'
tm send-keys -t check Enter
type_line 'LIST'
# The changed row itself reads 10 PRINT "BYE" (entering it prints no Ok): wait for the Ok,
# the changed row, LIST's copy of it and the Ok after it.
listed_twice() { [ "$(screen | grep -cE '^(10 PRINT "BYE"|Ok) *$')" -ge 4 ]; }
wait_until listed_twice || fail "LIST did not show the changed line"
# The row after the last LIST is what it listed.
if [ "$(screen | awk '/^LIST *$/ { n = NR } { row[NR] = $0 } END { r = row[n + 1]; sub(/ +$/, "", r); print r }')" != \
  '10 PRINT "BYE"' ]; then
  fail "the line changed on the screen is not what LIST shows"
fi
type_line 'RUN'
wait_for '^BYE' || fail "RUN did not print BYE"

# Ctrl-C breaks a running program.
type_line '20 GOTO 20'
type_line 'RUN'
sleep 1
tm send-keys -t check C-c
wait_for 'Break in 20' || fail "Ctrl-C did not stop the loop with Break in 20"

# SYSTEM ends tarvic and gives the terminal back.
type_line 'SYSTEM'
ended_with 0 || fail "SYSTEM did not end tarvic with status 0"
terminal_restored SYSTEM

# A terminal made too small shows a note; enlarged again, the screen comes back.
start 80 25
wait_for '^Ok' || fail "no Ok before the resize"
type_line 'PRINT "RESIZED"'
wait_for '^RESIZED' || fail "PRINT did not show before the resize"
tm resize-window -t check -x 60 -y 20
wait_for 'enlarge the terminal to 80 x 25' || fail "no note in a terminal made too small"
tm resize-window -t check -x 80 -y 25
wait_for '^RESIZED' || fail "the screen did not come back after the terminal was enlarged"
type_line 'SYSTEM'
ended_with 0 || fail "SYSTEM after a resize did not end tarvic with status 0"
terminal_restored "a resize"

# SIGTERM ends tarvic through its exit path, waiting for a key or running a program; the
# terminal is given back.
start 80 25
wait_for '^Ok' || fail "no Ok at the second start"
kill -TERM "$(tarvic_pid)"
ended_with 0 || fail "SIGTERM did not end tarvic waiting for a key"
terminal_restored SIGTERM
start 80 25
wait_for '^Ok' || fail "no Ok at the third start"
type_line '10 GOTO 10'
type_line 'RUN'
sleep 0.5
kill -TERM "$(tarvic_pid)"
ended_with 0 || fail "SIGTERM did not end a running program"
terminal_restored "SIGTERM in a program"

# A fatal signal restores the terminal before tarvic dies of it.
start 80 25
wait_for '^Ok' || fail "no Ok at the fourth start"
kill -ABRT "$(tarvic_pid)"
ended_with 134 || fail "SIGABRT did not end tarvic as the signal does"
terminal_restored SIGABRT

# SIGINT from outside (the terminal's Ctrl-C is a key) ends tarvic as the signal does, and the
# terminal is given back first.
start 80 25
wait_for '^Ok' || fail "no Ok at the fifth start"
kill -INT "$(tarvic_pid)"
ended_with 130 || fail "SIGINT did not end tarvic as the signal does"
terminal_restored SIGINT

# A graphics mode: the text printed there is read back from the picture, and row 25 says
# where the pictures are shown (tmux does not draw sixels); back in text mode, text again.
start 80 25
wait_for '^Ok' || fail "no Ok before SCREEN 3"
type_line 'SCREEN 3:PRINT "PIXEL TEXT";6*7'
wait_for '^PIXEL TEXT 42' || fail "the text printed in SCREEN 3 is not shown"
wait_for 'Pictures: the window or --screenshot' || fail "no note on row 25 in SCREEN 3"
type_line 'SCREEN 0:PRINT "TEXT AGAIN"'
wait_for '^TEXT AGAIN' || fail "the text mode did not come back after SCREEN 3"
type_line 'SYSTEM'
ended_with 0 || fail "SYSTEM after SCREEN 3 did not end tarvic with status 0"

# Too small a terminal: a message, status 1, nothing drawn.
start 60 20
ended_with 1 || fail "a small terminal does not give status 1"
screen | grep -q 'the screen needs 80 x 25' || fail "no message for the small terminal"
[ "$(tm display-message -p -t check '#{alternate_on}')" = 0 ] ||
  fail "the alternate screen was used in a small terminal"

if [ "$failures" -gt 0 ]; then
  echo "tmux_check: $failures failed"
  exit 1
fi
echo "tmux_check: all passed"
