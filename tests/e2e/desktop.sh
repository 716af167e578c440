#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program among the desktop's windows on a real X server: its window icon comes in every size,
# the About box and both file dialogs tell the window manager that they belong to the main window
# (WM_TRANSIENT_FOR), and in a dark theme (the qt6ct platform theme with its darker palette) the
# caret stands out from the text area.
# Usage: desktop.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"

# The window WM_TRANSIENT_FOR of window $1 names, in decimal as xdotool gives ids, or nothing.
owner_of() {
  local owner
  owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$owner" ] && echo $((owner))
}

check_owner() {
  local name=$1 window=$2 owner
  owner=$(owner_of "$window")
  check "$name belongs to the main window (WM_TRANSIENT_FOR ${owner:-missing}, main window $main_window)" \
    test "$owner" = "$main_window"
}

start_editor || exit 1

# The window icon comes in the launcher's sizes too, so a task bar at a high resolution gets one
# that is sharp.
icon_sizes=$(xprop -len 100000000 -id "$main_window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x [0-9]*).*/\1/p' |
  sort -n | tr '\n' ' ')
check "the window icon comes at 32, 48, 64, 128 and 256 pixels ($icon_sizes)" test "$icon_sizes" = "32 48 64 128 256 "

menu question a
if about=$(wait_window '^About$'); then
  check_owner "the About box" "$about"
  xdotool windowfocus --sync "$about" key Return
  wait_window_count '^About$' 0
else
  fail "the About box opened"
fi

for mnemonic in f u; do
  if dialog=$(open_file_dialog "$mnemonic"); then
    check_owner "the file dialog of Datei/$mnemonic ($(xdotool getwindowname "$dialog"))" "$dialog"
    xdotool windowfocus --sync "$dialog" key Escape
    wait_window_count '^(Open|Save As|Öffnen|Speichern unter)' 0
  else
    fail "the file dialog of Datei/$mnemonic opened"
  fi
done
stop_editor

# The darker palette of qt6ct: text #ffffff on #3d3d3d. The caret is what differs between the
# focused text area, captured over more than a blink, and the same area once the focus has left.
mkdir -p "$work/config/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
  > "$work/config/qt6ct/qt6ct.conf"
start_editor env QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config" || exit 1
eval "$(xdotool getwindowgeometry --shell "$main_window")"
area="200x60+$X+$((Y + 20))"
xdotool windowfocus --sync "$main_window"
for shot in 1 2 3 4 5 6; do
  import -window root -crop "$area" +repage "$work/focused-$shot.png"
  sleep 0.2
done
menu a e  # the statistics window takes the focus
wait_window '^Dok\. Daten$' >/dev/null
sleep 0.5
import -window root -crop "$area" +repage "$work/unfocused.png"
background=$(convert "$work/unfocused.png" -crop 1x1+150+50 -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n 1)
check "the text area is dark ($background)" test "$background" = "#3D3D3D"
# The lightest pixel that a focused capture has where the unfocused one has none.
caret=$(for shot in 1 2 3 4 5 6; do
  convert "$work/focused-$shot.png" "$work/unfocused.png" -compose difference -composite -threshold 0 \
    "$work/focused-$shot.png" -compose multiply -composite -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}'
done | sort -u | tail -n 1)
check "the caret is drawn in the text's colour (${caret:-no caret seen})" test "$caret" = "#FFFFFF"
stop_editor

summary
