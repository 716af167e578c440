#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end tests of the built editor on a real X server: typing with xdotool, opening and saving
# through the dialogs, comparing the bytes of the files written.
# Usage: editor.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"

test_typed_text_is_saved_with_crlf() {
  start_editor || return 1
  type_text "Hallo Welt"
  keys Return
  type_text "zweite Zeile"
  file_dialog u "$work/getippt.txt"
  printf 'Hallo Welt\r\nzweite Zeile' > "$work/expected"
  if cmp -s "$work/expected" "$work/getippt.txt"; then pass "typed text saved with CR LF"; else
    fail "typed text saved with CR LF"; od -c "$work/getippt.txt" 2>&1 | head; fi
  stop_editor
}

test_every_byte_survives_open_and_save() {
  python3 - "$work/alle.txt" <<'PY'
import sys
data = bytes(range(1, 256)) + b"crlf\r\nlf\ncr\rende\r\n\r\r\n\n"
open(sys.argv[1], "wb").write(data)
PY
  start_editor || return 1
  file_dialog f "$work/alle.txt"
  file_dialog u "$work/kopie.txt"
  if cmp -s "$work/alle.txt" "$work/kopie.txt"; then pass "every byte 1-255 and mixed line ends survive"; else
    fail "every byte 1-255 and mixed line ends survive"; cmp "$work/alle.txt" "$work/kopie.txt"; fi
  stop_editor
}

test_missing_file_shows_error_box() {
  start_editor || return 1
  file_dialog f "$work/fehlt.txt"
  if wait_window_count '^Velmora$' 2; then pass "missing file shows an error box titled Velmora"; else
    fail "missing file shows an error box titled Velmora"; fi
  xdotool key Return
  if wait_window_count '^Velmora$' 1 && kill -0 "$editor_pid" 2>/dev/null; then pass "editor goes on after the error box"; else
    fail "editor goes on after the error box"; fi
  stop_editor
}

test_statistics_window_follows_typing() {
  start_editor || return 1
  keys alt+a
  sleep 0.3
  xdotool key e
  if wait_window '^Dok\. Daten$' >/dev/null; then pass "Dokument Eigenschaften shows the statistics window"; else
    fail "Dokument Eigenschaften shows the statistics window"; fi
  type_text "Hallo Welt"
  sleep 0.3
  # The counts themselves are checked in the GUI tests; here a picture is kept for people to look at.
  [ -n "${VELMORA_SCREENSHOTS:-}" ] && import -window root "$VELMORA_SCREENSHOTS/statistics.png"
  if xdotool search --onlyvisible --name '^Dok\. Daten$' >/dev/null; then pass "statistics window stays while typing"; else
    fail "statistics window stays while typing"; fi
  stop_editor
}

test_beenden_ends_with_status_zero() {
  start_editor || return 1
  type_text "ungespeichert"
  keys alt+d
  sleep 0.3
  xdotool key e
  local status=timeout
  for _ in $(seq 50); do
    if ! kill -0 "$editor_pid" 2>/dev/null; then wait "$editor_pid"; status=$?; break; fi
    sleep 0.1
  done
  if [ "$status" = 0 ]; then pass "Beenden ends the program at once with status 0"; else fail "Beenden ends the program ($status)"; stop_editor; fi
}

# The open dialog takes an existing name without a dot as it is, and a name with a wildcard lists
# the files it matches, leaving the dialog open for the name typed next.
test_open_dialog_reads_names_as_typed() {
  printf 'ohne Punkt' > "$work/README"
  printf 'nach dem Muster' > "$work/kopie-nach-muster"
  start_editor || return 1
  file_dialog f "$work/README"
  file_dialog u "$work/readme-kopie.txt"
  check "a file named without a dot opens" test "$(cat "$work/readme-kopie.txt" 2>/dev/null)" = "ohne Punkt"
  file_dialog f "$work/*"
  local dialog
  dialog=$(xdotool search --onlyvisible --name '^(Open|Öffnen)' | head -n 1)
  check "a wildcard leaves the dialog open, with no error box" \
    test -n "$dialog" -a "$(xdotool search --onlyvisible --name '^Velmora$' | wc -l)" -eq 1
  if [ -n "$dialog" ]; then
    xdotool windowfocus --sync "$dialog"
    xdotool key ctrl+a
    printf '%s' "$work/kopie-nach-muster" | xclip -selection clipboard
    xdotool key ctrl+v Return
    sleep 0.5
    file_dialog u "$work/muster-kopie.txt"
    check "the name typed after the wildcard opens" \
      test "$(cat "$work/muster-kopie.txt" 2>/dev/null)" = "nach dem Muster"
  fi
  stop_editor
}

test_typed_text_is_saved_with_crlf
test_every_byte_survives_open_and_save
test_missing_file_shows_error_box
test_statistics_window_follows_typing
test_beenden_ends_with_status_zero
test_open_dialog_reads_names_as_typed

summary
