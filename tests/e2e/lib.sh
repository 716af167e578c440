# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end scripts, which source it with the editor's path as $1: an X server of
# their own, a work folder, starting and driving the editor with xdotool, and the tally. A script
# that sets screen (WIDTHxHEIGHT) or dpi before sourcing it gets a server of that size or
# resolution; the resolution is told to programs as Xft.dpi too, as a desktop set to it does.
velmora=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
editor_pid=""
# The server picks a free display number itself and writes it out, so that scripts started at the
# same time never share one. Without -noreset the server restarts whenever its last client leaves,
# and a program connecting just then is turned away.
Xvfb -displayfd 3 -screen 0 "${screen:-1280x800}x24" ${dpi:+-dpi "$dpi"} -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# What xrdb would load: the root window's resource database.
[ -n "${dpi:-}" ] && xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$dpi"$'\n'

passed=0
failed=0
pass() { echo "PASS: $1"; passed=$((passed + 1)); }
fail() { echo "FAIL: $1"; failed=$((failed + 1)); }
# check NAME COMMAND...: passes when the command succeeds.
check() {
  local name=$1
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# Waits until a visible window whose title matches appears and prints its id (several: the newest).
wait_window() {
  local pattern=$1 id=""
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until the number of visible windows whose title matches is N.
wait_window_count() {
  local pattern=$1 count=$2
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | wc -l)" -eq "$count" ] && return 0
    sleep 0.1
  done
  return 1
}

# start_editor [COMMAND...]: starts the editor in the work folder, through COMMAND when given (which
# must end by running the program named by its last argument in its own process).
start_editor() {
  (cd "$work" && exec "$@" "$velmora") &
  editor_pid=$!
  main_window=$(wait_window '^Velmora$') || { fail "the editor window appeared"; return 1; }
  sleep 0.3
}

stop_editor() {
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
  editor_pid=""
}

# Waits up to 10 s for the editor to end and sets editor_exit to its exit status, or "running".
wait_editor_end() {
  editor_exit=running
  for _ in $(seq 100); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then
      wait "$editor_pid"
      editor_exit=$?
      editor_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

keys() {
  xdotool windowfocus --sync "$main_window"
  xdotool key --delay 30 "$@"
}

type_text() {
  xdotool windowfocus --sync "$main_window"
  xdotool type --delay 20 "$1"
}

# Opens a menu of the main window and chooses an item, both by their mnemonics.
menu() {
  keys "alt+$1"
  sleep 0.3
  xdotool key "$2"
}

# Waits for the file dialog that the Datei menu's item (by its mnemonic) opens and prints its id.
open_file_dialog() {
  menu d "$1"
  wait_window '^(Open|Save As|Öffnen|Speichern unter)' || { echo "no file dialog" >&2; return 1; }
}

# Chooses a file in the dialog that the Datei menu's item (by its mnemonic) opens.
file_dialog() {
  local mnemonic=$1 path=$2 dialog
  dialog=$(open_file_dialog "$mnemonic") || return 1
  xdotool windowfocus --sync "$dialog"
  sleep 0.3
  xdotool key ctrl+a
  # Pasted rather than typed: xdotool types a letter outside the keyboard map through a keycode it
  # remaps for a moment, and under load such a letter can get lost.
  printf '%s' "$path" | xclip -selection clipboard
  xdotool key ctrl+v
  xdotool key Return
  sleep 0.5
}

# What the error box says: Ctrl+C copies it as caption, message and button between dashed lines.
# Answers the box with Enter.
error_box_text() {
  local box
  wait_window_count '^Velmora$' 2 || { echo "(no error box)"; return 1; }
  box=$(xdotool search --onlyvisible --name '^Velmora$' | grep -vx "$main_window" | tail -n 1)
  xdotool windowfocus --sync "$box"
  xdotool key ctrl+c
  sleep 0.2
  timeout 5 xclip -o -selection clipboard | awk '/^-+$/ { line++; next } line == 2'
  xdotool key Return
  wait_window_count '^Velmora$' 1
}

# The editor's whole text, copied from it (a marker when nothing was copied).
editor_text() {
  printf '(nichts kopiert)' | xclip -selection clipboard
  keys ctrl+a ctrl+c ctrl+End
  sleep 0.2
  timeout 5 xclip -o -selection clipboard
}

still_running() {
  kill -0 "$editor_pid" 2>/dev/null && xdotool search --onlyvisible --name '^Velmora$' >/dev/null
}
