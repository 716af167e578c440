#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file a user has, through the real editor's dialogs on a real X server, as root and as an
# ordinary user: names in other scripts, decomposed or not UTF-8, opened, saved over and saved
# new, and a name that is not UTF-8 chosen from the dialog's list; files of /proc and /sys, which report a wrong size; a FIFO whose writer waits, which must
# go on waiting; a file that another program holds locked, which a save must leave alone. As root
# also the open dialog in /proc, which must answer and open a typed name, then end on SIGTERM, and
# in a folder of 20,000 files.
# Usage: any_file.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"

chmod 755 "$work"
mkdir -p "$work/home"
as_user=()
run_as=""

# For each name, typed as the dialog shows it, the file's name on disk.
declare -A on_disk=(
  ["Łódź.txt"]="Łódź.txt"
  ["日本/pfeil→.txt"]="日本/pfeil→.txt"
  ["Müller.txt"]=$'Mu\xcc\x88ller.txt'
  [$'Mu\xcc\x88ller.txt']=$'Mu\xcc\x88ller.txt'
  ["bad�.txt"]=$'bad\xff.txt'
)

own() { [ ${#as_user[@]} -gt 0 ] && chown -R nobody:nogroup "$@"; return 0; }

# Each name opens the file of its bytes, a save over it writes there, and a new name typed
# without .txt in the folder of another script gets its .txt; nothing else appears.
test_names_in_any_script() {
  local data=$1 shown
  mkdir -p "$data/日本"
  for shown in "${!on_disk[@]}"; do
    printf 'alt %s' "${#shown}" > "$data/${on_disk[$shown]}"
  done
  own "$data"
  for shown in "${!on_disk[@]}"; do
    file_dialog f "$data/$shown"
    check "$run_as: \"$shown\" opens" test "$(editor_text)" = "$(cat "$data/${on_disk[$shown]}")"
    type_text " neu"
    file_dialog u "$data/$shown"
    check "$run_as: \"$shown\" is saved over" test "$(cat "$data/${on_disk[$shown]}")" = "$(editor_text)"
  done
  file_dialog u "$data/日本/neu→"
  check "$run_as: a new name in 日本/ gets its .txt" test "$(cat "$data/日本/neu→.txt" 2>/dev/null)" = "$(editor_text)"
  check "$run_as: no other file appeared" \
    test "$(cd "$data" && find . -type f | LC_ALL=C sort | tr '\n' ' ')" = \
    "$(printf './%s\n' "Łódź.txt" $'Mu\xcc\x88ller.txt' $'bad\xff.txt' "日本/neu→.txt" "日本/pfeil→.txt" | LC_ALL=C sort | tr '\n' ' ')"
}

# A name that is not UTF-8 is in the open dialog's list, after a.txt, and chosen there by keys it
# opens: from the name box Shift+Tab goes to the list's first file, Down selects the next one and
# puts its name, as the dialog shows it, into the box; Return in the list opens it.
test_a_name_chosen_from_the_list() {
  local data=$1 dialog
  mkdir -p "$data/liste"
  printf 'aus der Liste' > "$data/liste/"$'bad\xff.txt'
  printf 'a' > "$data/liste/a.txt"
  own "$data/liste"
  dialog=$(open_file_dialog f) || { fail "$run_as: the open dialog appeared"; return; }
  type_into_dialog "$dialog" "$data/liste/"
  sleep 1
  xdotool key shift+Tab Down
  sleep 0.3
  printf '(nichts kopiert)' | xclip -selection clipboard
  xdotool key Tab ctrl+a ctrl+c
  sleep 0.2
  check "$run_as: the list shows bad\\xff.txt as \"bad�.txt\"" \
    test "$(timeout 5 xclip -o -selection clipboard)" = "bad�.txt"
  xdotool key shift+Tab Return
  if ! wait_window_count '^(Open|Öffnen)' 0; then
    fail "$run_as: bad\\xff.txt chosen from the list opens"
    # Closes the dialog, which would keep the main window from the focus the runs after this need.
    xdotool windowfocus --sync "$dialog" key Escape
    wait_window_count '^(Open|Öffnen)' 0
    return
  fi
  pass "$run_as: bad\\xff.txt chosen from the list opens"
  check "$run_as: bad\\xff.txt chosen from the list is the editor's text" test "$(editor_text)" = "aus der Liste"
}

# Files that report a size of 0 (/proc) or of a page (/sys) open with what they hold.
test_files_that_report_a_wrong_size() {
  local data=$1 name
  ln -s /proc/version "$data/version.txt"
  for name in /proc/version "$data/version.txt" /sys/devices/system/cpu/online; do
    type_text "x"
    file_dialog f "$name"
    check "$run_as: $name opens with what it holds" test "$(editor_text)" = "$(cat "$name")"
  done
}

# A FIFO whose writer waits for a reader is refused without being opened: the writer still waits.
test_a_fifo_with_a_waiting_writer() {
  local data=$1 writer shown
  mkfifo "$data/rohr.txt"
  own "$data/rohr.txt"
  (printf 'Daten' > "$data/rohr.txt" && touch "$data/freigelassen") &
  writer=$!
  file_dialog f "$data/rohr.txt"
  shown=$(error_box_text)
  check "$run_as: the FIFO is refused with \"Cannot open file $data/rohr.txt.\"" \
    test "$shown" = "Cannot open file $data/rohr.txt."
  sleep 0.5
  check "$run_as: the FIFO's writer still waits" test ! -e "$data/freigelassen" -a -n "$(kill -0 "$writer" 2>/dev/null && echo yes)"
  cat "$data/rohr.txt" >/dev/null
  wait "$writer"
}

# A save over a file that another program holds locked, shared or exclusive, is refused.
test_a_save_over_a_locked_file() {
  local data=$1 locker kind shown
  for kind in shared exclusive; do
    printf 'gesperrt' > "$data/gesperrt.txt"
    own "$data/gesperrt.txt"
    flock "--$kind" "$data/gesperrt.txt" sleep 60 &
    locker=$!
    sleep 0.3
    file_dialog u "$data/gesperrt.txt"
    shown=$(error_box_text)
    check "$run_as: a save over a file held by a $kind lock says \"Cannot create file $data/gesperrt.txt.\"" \
      test "$shown" = "Cannot create file $data/gesperrt.txt."
    check "$run_as: the locked file keeps its text" test "$(cat "$data/gesperrt.txt")" = "gesperrt"
    kill "$locker"
    wait "$locker" 2>/dev/null
  done
}

# Types PATH into the open dialog DIALOG and presses Enter.
type_into_dialog() {
  xdotool windowfocus --sync "$1"
  xdotool key ctrl+a
  printf '%s' "$2" | xclip -selection clipboard
  xdotool key ctrl+v Return
}

# The open dialog in /proc as root, where a read of /proc/kmsg waits for the kernel's next message:
# the dialog shows the folder, a name typed then opens, and SIGTERM ends the editor in the folder.
test_the_dialog_in_proc() {
  local dialog
  start_editor || return
  dialog=$(open_file_dialog f) || { fail "the open dialog appeared"; return; }
  type_into_dialog "$dialog" /proc/
  sleep 2
  type_into_dialog "$dialog" /proc/version
  check "in /proc the dialog answers and opens /proc/version" \
    wait_window_count '^(Open|Öffnen)' 0
  check "in /proc /proc/version is the editor's text" test "$(editor_text)" = "$(cat /proc/version)"
  dialog=$(open_file_dialog f) || { fail "the open dialog appeared again"; return; }
  type_into_dialog "$dialog" /proc/self/
  sleep 2
  kill -s TERM "$editor_pid"
  wait_editor_end
  check "SIGTERM with the dialog in /proc ends the editor with status 0" test "$editor_exit" = 0
}

# A folder of 20,000 files whose names tell no type: the dialog shows it and opens a typed name.
test_a_folder_of_20000_files() {
  local big="$work/gross" dialog
  mkdir "$big"
  (cd "$big" && seq -f 'datei%g' 20000 | xargs touch)
  printf 'zwanzigtausend' > "$big/datei777"
  start_editor || return
  dialog=$(open_file_dialog f) || { fail "the open dialog appeared"; return; }
  type_into_dialog "$dialog" "$big/"
  sleep 2
  type_into_dialog "$dialog" "$big/datei777"
  check "a folder of 20,000 files: the dialog answers and opens a typed name" \
    wait_window_count '^(Open|Öffnen)' 0
  check "a folder of 20,000 files: the file is the editor's text" test "$(editor_text)" = "zwanzigtausend"
  stop_editor
}

# Each run, as root and as nobody, in a folder of its own.
run_every_case() {
  local data="$work/$run_as"
  mkdir -p "$data"
  own "$data"
  start_editor "${as_user[@]}" || return
  type_text "bleibt"
  test_names_in_any_script "$data"
  test_a_name_chosen_from_the_list "$data"
  test_files_that_report_a_wrong_size "$data"
  test_a_fifo_with_a_waiting_writer "$data"
  test_a_save_over_a_locked_file "$data"
  check "$run_as: the editor is still running" still_running
  stop_editor
}

run_as=root
[ "$(id -u)" -eq 0 ] || run_as=$(id -un)
run_every_case
if [ "$(id -u)" -eq 0 ]; then
  run_as=nobody
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work/home")
  chown nobody:nogroup "$work/home"
  run_every_case
  as_user=()
  test_the_dialog_in_proc
  test_a_folder_of_20000_files
else
  echo "SKIP: the dialog in /proc as root"
fi
summary
