#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Bad input through the real editor on a real X server: for each case the error box names the
# failure, the editor keeps its text and goes on, and no file is changed or left behind.
# Usage: bad_input.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"

data="$work/daten"
mkdir -p "$data" "$work/home"
# File permissions don't bind root, so the editor runs as nobody when the tests run as root.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work/home")
fi

# Every name in the data folder with its permissions, and for files their size, inode and time of
# change. A folder's own time changes with every file made and removed in it, so it is left out.
snapshot() {
  (cd "$data" && find . -mindepth 1 \( -type d -printf '%p %m\n' -o -printf '%p %s %m %i %T@\n' \) | LC_ALL=C sort)
}

# refused CASE MNEMONIC PATH MESSAGE: choosing PATH in the dialog of Datei's item (f: open,
# u: save) ends in an error box saying MESSAGE, and nothing else changes.
refused() {
  local name=$1 mnemonic=$2 path=$3 expected=$4 before text shown
  before=$(snapshot)
  text=$(editor_text)
  file_dialog "$mnemonic" "$path"
  shown=$(error_box_text)
  if [ "$shown" = "$expected" ]; then pass "$name: the box says \"$expected\""; else
    fail "$name: the box says \"$shown\", not \"$expected\""; fi
  check "$name: the editor goes on with its text and no file changed" \
    test "$(editor_text)" = "$text" -a "$(snapshot)" = "$before" -a -n "$(still_running && echo yes)"
}

prepare_files() {
  printf 'geheim' > "$data/geheim.txt"
  chmod 000 "$data/geheim.txt"
  mkfifo "$data/rohr.txt"
  ln -s schleife.txt "$data/schleife.txt"
  printf 'gesperrt' > "$data/gesperrt.txt"
  truncate -s 3G "$data/gross.txt"
  printf 'Hallo\0Welt\0!' > "$data/binär.txt"
  mkdir "$data/ordner" "$data/zu"
  printf 'alt' > "$data/nurlesen.txt"
  chmod 444 "$data/nurlesen.txt"
  [ ${#as_user[@]} -gt 0 ] && chown -R nobody:nogroup "$data" "$work/home"
  chmod 555 "$data/zu"
  ln -s /dev/zero "$data/gerät.txt"
}

test_opening_what_cannot_be_opened() {
  local locker
  flock --exclusive "$data/gesperrt.txt" sleep 60 &
  locker=$!
  refused "missing file" f "$data/fehlt.txt" "Cannot open file $data/fehlt.txt."
  refused "missing file named with quotes, \$(...), ; and umlauts" f "$data/a 'b' \"c\" \$(touch d) ; ä.txt" \
    "Cannot open file $data/a 'b' \"c\" \$(touch d) ; ä.txt."
  refused "file without read permission" f "$data/geheim.txt" "Cannot open file $data/geheim.txt."
  refused "FIFO, without waiting for a writer" f "$data/rohr.txt" "Cannot open file $data/rohr.txt."
  refused "device" f "$data/gerät.txt" "Cannot open file $data/gerät.txt."
  refused "loop of symbolic links" f "$data/schleife.txt" "Cannot open file $data/schleife.txt."
  refused "file held open by another program" f "$data/gesperrt.txt" "Cannot open file $data/gesperrt.txt."
  refused "sparse file of 3 GiB" f "$data/gross.txt" \
    "Cannot read file $data/gross.txt: files of 2 GiB or more are too large to open."
  refused "missing file named outside the code page" f "$data/Ωmega.txt" "Cannot open file $data/Ωmega.txt."
  kill "$locker" 2>/dev/null
  wait "$locker" 2>/dev/null
}

test_a_folder_is_opened_in_the_dialog_not_loaded() {
  local before text dialog
  before=$(snapshot)
  text=$(editor_text)
  file_dialog f "$data/ordner"
  dialog=$(xdotool search --onlyvisible --name '^(Open|Öffnen)' | head -n 1)
  check "folder: the dialog stays open and shows no error box" \
    test -n "$dialog" -a "$(xdotool search --onlyvisible --name '^Velmora$' | wc -l)" -eq 1
  xdotool windowfocus --sync "$dialog" key Escape
  xdotool search --onlyvisible --name '^(Open|Öffnen)' >/dev/null && xdotool key Escape
  sleep 0.3
  check "folder: the editor goes on with its text and no file changed" \
    test "$(editor_text)" = "$text" -a "$(snapshot)" = "$before" -a -n "$(still_running && echo yes)"
}

test_saving_where_it_cannot_be_saved() {
  refused "saving into a missing folder" u "$data/gibtsnicht/neu.txt" \
    "Cannot create file $data/gibtsnicht/neu.txt."
  refused "saving over a read-only file" u "$data/nurlesen.txt" "Cannot create file $data/nurlesen.txt."
  refused "saving into a folder without write permission" u "$data/zu/neu.txt" \
    "Cannot create file $data/zu/neu.txt."
  refused "saving over a FIFO" u "$data/rohr.txt" "Cannot create file $data/rohr.txt."
}

test_odd_names_are_saved_and_opened_as_typed() {
  local name="$data/a 'b' \"c\" \$(touch gehackt) ; \`touch gehackt\` ä€.txt"
  file_dialog u "$name"
  check "odd name: saved byte for byte under exactly that name" \
    test "$(cat "$name" 2>/dev/null)" = "bleibt"
  check "odd name: nothing in the name was run" \
    test ! -e "$data/gehackt" -a ! -e "$work/gehackt" -a ! -e "$work/home/gehackt"
  type_text " mehr"
  file_dialog f "$name"
  check "odd name: opened again" test "$(editor_text)" = "bleibt"
  check "odd name: no error box" test "$(xdotool search --onlyvisible --name '^Velmora$' | wc -l)" -eq 1
}

test_a_binary_file_opens_up_to_its_first_0_byte() {
  local before shown expected
  before=$(snapshot)
  expected="The file $data/binär.txt holds a 0 byte at position 5, counted from 0: only the 5 bytes before it were loaded, of 12 in all."
  file_dialog f "$data/binär.txt"
  shown=$(error_box_text)
  if [ "$shown" = "$expected" ]; then pass "binary file: the box says \"$expected\""; else
    fail "binary file: the box says \"$shown\", not \"$expected\""; fi
  check "binary file: opened up to its first 0 byte" test "$(editor_text)" = "Hallo"
  check "binary file: unchanged" test "$(snapshot)" = "$before"
}

# A write that fails part-way, here at a file-size limit of 4 KiB: the old file stays as it was
# and no part of the new one is left beside it.
test_a_save_failing_part_way_leaves_the_old_file() {
  local big
  big=$(head -c 6000 /dev/zero | tr '\0' 'x')
  printf '%s' "$big" > "$data/gross-genug.txt"
  printf 'alter Inhalt' > "$data/alt.txt"
  [ ${#as_user[@]} -gt 0 ] && chown nobody:nogroup "$data/gross-genug.txt" "$data/alt.txt"
  start_editor "${as_user[@]}" bash -c 'ulimit -f 4 && exec "$0"' || return 1
  file_dialog f "$data/gross-genug.txt"
  refused "write failing part-way" u "$data/alt.txt" "Cannot write file $data/alt.txt: File too large."
  check "write failing part-way: the old file keeps its content" test "$(cat "$data/alt.txt")" = "alter Inhalt"
  ends_with_status_zero "after the failed write"
}

# Under a memory limit the editor's window cannot take a file of 700 MB (the file's bytes and the
# window's copy of them do not fit together): the box says why, and the window, the document and a
# save all keep the text shown before. AddressSanitizer reserves more address space than the limit
# allows, so its build skips this case.
test_a_file_too_large_to_show_leaves_the_old_text() {
  local shown
  if ldd "$velmora" | grep -q libasan; then
    echo "SKIP: file too large to show: AddressSanitizer cannot run under a memory limit"
    return 0
  fi
  printf 'ALTER TEXT' > "$data/klein.txt"
  yes abcdefghij | head -c 700M > "$data/riesig.txt"
  [ ${#as_user[@]} -gt 0 ] && chown nobody:nogroup "$data/klein.txt" "$data/riesig.txt"
  start_editor "${as_user[@]}" bash -c 'ulimit -v 1500000 && exec "$0"' || return 1
  file_dialog f "$data/klein.txt"
  file_dialog f "$data/riesig.txt"
  if shown=$(error_box_text); then pass "file too large to show: the box says \"$shown\""; else
    fail "file too large to show: no error box"; fi
  # Read back through saves: copying a text of 700 MB to the clipboard, should the editor hold
  # one, would take longer than the test may.
  file_dialog u "$data/gespeichert.txt"
  check "file too large to show: a save writes the old text" \
    test "$(cat "$data/gespeichert.txt" 2>/dev/null)" = "ALTER TEXT"
  keys ctrl+End
  type_text " und mehr"
  file_dialog u "$data/gespeichert.txt"
  check "file too large to show: the editor shows the old text and takes keys" \
    test "$(cat "$data/gespeichert.txt" 2>/dev/null)" = "ALTER TEXT und mehr"
  ends_with_status_zero "after the file too large to show"
}

# The editor ends orderly after all that: under the sanitizers nothing leaked either.
ends_with_status_zero() {
  menu d e
  wait_editor_end
  check "$1, Beenden ends the editor with status 0" test "$editor_exit" = 0
}

prepare_files
start_editor "${as_user[@]}" || exit 1
type_text "bleibt"
test_opening_what_cannot_be_opened
test_a_folder_is_opened_in_the_dialog_not_loaded
test_saving_where_it_cannot_be_saved
test_odd_names_are_saved_and_opened_as_typed
test_a_binary_file_opens_up_to_its_first_0_byte
ends_with_status_zero "after the bad input"
test_a_save_failing_part_way_leaves_the_old_file
test_a_file_too_large_to_show_leaves_the_old_text
summary
