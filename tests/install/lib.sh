# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install checks, sourced after the end-to-end helpers (tests/e2e/lib.sh), whose X
# server, work folder and tally they use.

# A stand-in for the desktop's opener, found first in PATH: it writes down what it is handed.
mkdir -p "$work/opener"
cat > "$work/opener/xdg-open" <<OPENER
#!/bin/sh
printf '%s\n' "\$*" > "$work/opened"
OPENER
chmod +x "$work/opener/xdg-open"

# about_link PROGRAM: starts PROGRAM, opens its About box, clicks the link and prints the address
# the program handed to the opener.
about_link() {
  velmora=$1
  rm -f "$work/opened"
  start_editor env PATH="$work/opener:$PATH" || return 1
  menu question a
  local box
  box=$(wait_window '^About$') || { stop_editor; return 1; }
  # The link's first line, inside the panel at 8,8: the label sits at 56,131 in it.
  xdotool mousemove --window "$box" 80 145 click 1
  for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
  stop_editor
  cat "$work/opened" 2>/dev/null
}

# local_path ADDRESS: the file a file: address names, percent-decoded into the bytes of its name;
# fails for any other address.
local_path() {
  python3 - "$1" <<'PY'
import sys, urllib.parse
address = urllib.parse.urlsplit(sys.argv[1])
if address.scheme != "file" or address.netloc or address.query or address.fragment:
    sys.exit(1)
sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(address.path))
PY
}

# check_about_link NAME PROGRAM HELP_PAGE: the About link of PROGRAM names HELP_PAGE, an existing file.
check_about_link() {
  local name=$1 program=$2 help=$3 address path
  address=$(about_link "$program")
  path=$(local_path "$address") || { fail "$name: the opener was handed '$address', no file address"; return; }
  if [ "$path" = "$help" ] && [ -f "$path" ]; then pass "$name"; else
    fail "$name: the opener was handed '$address', not the help page $help"; fi
}

# check_desktop_entry NAME ENTRY EXEC: ENTRY validates, starts EXEC and offers to open no files.
check_desktop_entry() {
  local name=$1 entry=$2 exec=$3 problems
  problems=$(desktop-file-validate "$entry" 2>&1)
  check "$name validates${problems:+: $problems}" test -z "$problems"
  check "$name starts $exec" grep -qxF "Exec=$exec" "$entry"
  check "$name claims no file types" bash -c "! grep -q '^MimeType=' '$entry'"
  check "$name names the icon velmora" grep -qx 'Icon=velmora' "$entry"
  check "$name has a German comment" grep -q '^Comment\[de\]=.*ä' "$entry"
}

# check_icons NAME SHARE: the launcher icons under SHARE/icons/hicolor at their sizes, every one
# drawn from the same picture: full colour with transparency, and at 32 x 32 the 256 x 256 icon
# scaled down (not the program's own 16-colour window icon).
check_icons() {
  local name=$1 icons=$2/icons/hicolor size
  for size in 32 48 64 128 256; do
    check "$name: ${size}x${size} icon" test "$(identify -format '%m %wx%h %[png:IHDR.color-type-orig]' "$icons/${size}x${size}/apps/velmora.png" 2>&1)" = "PNG ${size}x${size} 6"
  done
  local difference
  difference=$(convert "$icons/256x256/apps/velmora.png" -resize 32x32 - | compare -metric RMSE - "$icons/32x32/apps/velmora.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
  check "$name: the 32 x 32 icon is the large one scaled down (RMSE $difference)" \
    python3 -c "import sys; sys.exit(not float(sys.argv[1]) < 0.05)" "$difference"
  check "$name: scalable icon" grep -q '<svg' "$icons/scalable/apps/velmora.svg"
}

# check_metainfo NAME SHARE: the software centre description validates.
check_metainfo() {
  local name=$1 metainfo=$2/metainfo/de.velmora.Velmora.metainfo.xml
  check "$name: the software centre description validates, pedantic hints included" \
    appstreamcli validate --pedantic --no-net "$metainfo"
}
