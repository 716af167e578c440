#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by clean-system.sh inside the fresh root, as an ordinary user: the installed program on Xvfb
# opens its About box, and a typed text is saved.
set -uo pipefail
cd "$HOME"
source /tmp/lib.sh /usr/bin/velmora

start_editor || exit 1
menu question a
box=$(wait_window '^About$') && pass "the About box opens" || fail "the About box opens"
xdotool windowfocus --sync "$box" key Return
check "Enter closes the About box" wait_window_count '^About$' 0
type_text "Hallo Welt"
file_dialog u "$HOME/gespeichert.txt"
check "the typed text is saved" test "$(cat "$HOME/gespeichert.txt" 2>&1)" = "Hallo Welt"
check "the program is still running" still_running
stop_editor
summary
