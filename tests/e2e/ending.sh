#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every way the real editor ends, on a real X server: the menu's Beenden, the window manager's
# close (close box, Alt+F4), the end of the desktop session and the stop signals, with the
# statistics window shown or not and a modal window (About box, error box, file dialog) open or not.
# Each must end the program at once with exit status 0; under the sanitizers that also means that
# nothing touched the document after it was deleted and nothing leaked.
# Usage: ending.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"

show_statistics() {
  menu a e
  wait_window '^Dok\. Daten$' >/dev/null
}

open_about_box() {
  menu question a
  wait_window '^About$' >/dev/null
}

open_the_file_dialog() {
  open_file_dialog f >/dev/null
}

open_error_box() {
  file_dialog f "$work/fehlt.txt"
  wait_window_count '^Velmora$' 2
}

# ends CASE SETUP... -- ENDING...: starts the editor (under the test session manager, so that the
# session can end), types, runs each setup step, then the ending, and expects status 0.
ends() {
  local name=$1 step
  shift
  start_editor "$here/session-manager" || return
  type_text "ungespeichert"
  while [ "$1" != "--" ]; do
    "$1" || { fail "$name: $1 did not work"; stop_editor; return; }
    shift
  done
  shift
  sleep 0.3
  "$@"
  wait_editor_end
  if [ "$editor_exit" = 0 ]; then pass "$name ends the program with status 0"; else
    fail "$name: status $editor_exit"; stop_editor; fi
}

# The signals go to the editor itself, not to the session manager in front of it.
editor_itself() { pgrep -P "$editor_pid" -x velmora; }
signal() { kill -s "$1" "$(editor_itself)"; }
beenden() { menu d e; }
window_manager_close() { "$here/wm-close" "$main_window"; }
session_end() { kill -s USR1 "$editor_pid"; }

ends "Beenden" -- beenden
ends "Beenden with the statistics window shown" show_statistics -- beenden
ends "the window manager's close" -- window_manager_close
ends "the window manager's close with the statistics window shown" show_statistics -- window_manager_close
ends "the end of the session" -- session_end
ends "the end of the session with the statistics window shown" show_statistics -- session_end
ends "the end of the session with the About box open" open_about_box -- session_end
ends "the end of the session with the error box open" open_error_box -- session_end
ends "SIGTERM" -- signal TERM
ends "SIGTERM with the statistics window shown and the About box open" show_statistics open_about_box -- signal TERM
ends "SIGINT with the file dialog open" open_the_file_dialog -- signal INT
ends "SIGINT with the statistics window shown" show_statistics -- signal INT
ends "SIGHUP with the error box open" open_error_box -- signal HUP

# Closing the statistics window or the About box only closes them; the program goes on.
test_closing_other_windows_does_not_end() {
  local window
  start_editor || return 1
  show_statistics
  window=$(wait_window '^Dok\. Daten$')
  "$here/wm-close" "$window"
  open_about_box
  window=$(wait_window '^About$')
  "$here/wm-close" "$window"
  sleep 0.5
  check "closing the statistics window and the About box leaves only the main window, running" \
    test "$(xdotool search --onlyvisible --name '^(Velmora|Dok\. Daten|About)$' | wc -l)" -eq 1
  beenden
  wait_editor_end
  check "and Beenden ends it then with status 0" test "$editor_exit" = 0
}

test_closing_other_windows_does_not_end
summary
