#!/usr/bin/env bash
# tarvic at a real terminal: started in tmux, typed at, read back from the pane.
#   - a program line typed and listed; the cursor moved up onto the listed line, the line
#     changed there and entered; LIST shows the change
#   - Ctrl-C stops a running loop with "Break in"
#   - SYSTEM, and SIGTERM, leave the terminal as it was (main screen back)
#   - a terminal smaller than the screen is refused with a message and status 1
# Usage: tmux_check.sh TARVIC. Exits 77 (skipped) when tmux is not installed.
set -u
tarvic=${1:?usage: tmux_check.sh TARVIC}
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux_check: tmux is not installed; skipped"
  exit 77
fi
tarvic=$(cd "$(dirname "$tarvic")" && pwd)/$(basename "$tarvic")
work=$(mktemp -d)
sock="tarvic-check-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  tm capture-pane -p -t check 2>/dev/null
  failures=$((failures + 1))
}
screen() { tm capture-pane -p -t check; }
# Waits up to 10 s until the pane shows a line matching the pattern.
wait_for() {
  for _ in $(seq 100); do
    if screen | grep -qE -- "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
start() {  # start WIDTH HEIGHT [ARGS...]
  local w=$1 h=$2
  shift 2
  tm kill-session -t check 2>/dev/null
  tm new-session -d -s check -x "$w" -y "$h" -c "$work" "$tarvic $*"
  tm set-option -t check remain-on-exit on >/dev/null
}
dead() { [ "$(tm display-message -p -t check '#{pane_dead}')" = 1 ]; }
wait_dead() {
  for _ in $(seq 100); do
    dead && return 0
    sleep 0.1
  done
  return 1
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
sleep 0.5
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
wait_dead || fail "SYSTEM did not end tarvic"
[ "$(tm display-message -p -t check '#{alternate_on}')" = 0 ] ||
  fail "the alternate screen is still on after SYSTEM"
[ "$(tm display-message -p -t check '#{pane_dead_status}')" = 0 ] || fail "SYSTEM's status not 0"

# A fatal signal restores the terminal before tarvic dies of it.
start 80 25
wait_for '^Ok' || fail "no Ok at the second start"
tm run-shell "kill -TERM #{pane_pid}" 2>/dev/null ||
  kill -TERM "$(tm display-message -p -t check '#{pane_pid}')"
wait_dead || fail "SIGTERM did not end tarvic"
[ "$(tm display-message -p -t check '#{alternate_on}')" = 0 ] ||
  fail "the alternate screen is still on after SIGTERM"
[ "$(tm display-message -p -t check '#{cursor_flag}')" = 1 ] ||
  fail "the cursor is still hidden after SIGTERM"

# Too small a terminal: a message, status 1, nothing drawn.
start 60 20
wait_dead || fail "tarvic did not end in a small terminal"
wait_for 'the screen needs 80 x 25' || fail "no message for the small terminal"
[ "$(tm display-message -p -t check '#{pane_dead_status}')" = 1 ] ||
  fail "a small terminal does not give status 1"

if [ "$failures" -gt 0 ]; then
  echo "tmux_check: $failures failed"
  exit 1
fi
echo "tmux_check: all passed"
