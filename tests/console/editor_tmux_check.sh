#!/usr/bin/env bash
# The screen editor at a real terminal: tarvic started in tmux, typed at, read back from the pane.
#   - PgUp and PgDn on a listed line show the program lines before and after it
#   - a line continued with Ctrl-J in insert mode, edited on its second row, is stored whole
# Usage: editor_tmux_check.sh TARVIC. Exits 77 (skipped) when tmux is not installed.
set -u
tarvic=${1:?usage: editor_tmux_check.sh TARVIC}
if ! command -v tmux >/dev/null 2>&1; then
  echo "editor_tmux_check: tmux is not installed; skipped"
  exit 77
fi
tarvic=$(cd "$(dirname "$tarvic")" && pwd)/$(basename "$tarvic")
work=$(mktemp -d)
sock="tarvic-editor-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
screen() { tm capture-pane -p -J -t check | sed 's/ *$//'; }
fail() {
  echo "FAIL: $*"
  echo "--- the pane:"
  screen
  failures=$((failures + 1))
}
# Waits up to 30 s until the command succeeds (a loaded machine is slow).
wait_until() {
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
shows() { screen | grep -qE -- "$1"; }
# The pane's rows from the first one reading exactly $1, as many as the rest of the arguments,
# are exactly those arguments.
rows_are() {
  local want
  want=$(printf '%s\n' "$@")
  screen | awk -v first="$1" -v n=$# '$0 == first && !seen { seen = 1; left = n } left > 0 { print; left-- }' |
    diff -q - <(printf '%s\n' "$want") >/dev/null
}
type_line() {
  tm send-keys -t check -l "$1"
  tm send-keys -t check Enter
}

tm new-session -d -s check -x 80 -y 25 -c "$work" "\"$tarvic\" --display terminal; sleep 60"
wait_until shows '^Ok' || fail "no Ok at start-up"
type_line 'CLS'
for line in '10 A=1' '20 B=2' '30 C=3' 'LIST 30'; do type_line "$line"; done
wait_until rows_are 'LIST 30' '30 C=3' 'Ok' || fail "LIST 30 did not show the line"
# Two rows up from below the Ok is the listed line: PgUp twice walks back to line 10, PgDn
# shows line 20 under it.
tm send-keys -t check Up Up PPage PPage NPage
wait_until rows_are 'LIST 30' '10 A=1' '20 B=2' '20 B=2' '30 C=3' 'Ok' ||
  fail "PgUp and PgDn did not show the lines around line 30"

type_line 'CLS'
tm send-keys -t check -l '40 PRINT 1:'
tm send-keys -t check IC C-j
tm send-keys -t check -l 'PRINT 2'
tm send-keys -t check Enter
type_line 'LIST 40'
wait_until rows_are 'LIST 40' '40 PRINT 1:' 'PRINT 2' 'Ok' || fail "the line continued by Ctrl-J was not stored whole"
# On the listed line's second row: change the 2 to a 3 and enter it there.
tm send-keys -t check Up Up End BSpace
tm send-keys -t check -l '3'
tm send-keys -t check Enter
type_line 'RUN 40'
wait_until rows_are 'RUN 40' ' 1' ' 3' 'Ok' || fail "the continued line was not read back whole from its second row"

type_line 'SYSTEM'
if [ "$failures" -gt 0 ]; then
  echo "editor_tmux_check: $failures failed"
  exit 1
fi
echo "editor_tmux_check: all passed"
