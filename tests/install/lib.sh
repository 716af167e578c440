# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the install checks, sourced after the end-to-end helpers (tests/e2e/lib.sh), whose X
# server, work folder and tally they use.
install_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# check_icons NAME SHARE: the launcher icons under SHARE/icons/hicolor are the program's own window
# icon, app/MAINICON.png: every size in full colour with transparency and, scaled to 32 x 32, that
# picture; the scalable one, its squares painted on a 32 x 32 grid, that picture pixel for pixel.
check_icons() {
  local name=$1 icons=$2/icons/hicolor size difference
  local window_icon=$install_lib/../../app/MAINICON.png
  for size in 32 48 64 128 256; do
    check "$name: ${size}x${size} icon" test "$(identify -format '%m %wx%h %[png:IHDR.color-type-orig]' "$icons/${size}x${size}/apps/velmora.png" 2>&1)" = "PNG ${size}x${size} 6"
    difference=$(convert "$icons/${size}x${size}/apps/velmora.png" -filter box -resize 32x32 - |
      compare -metric RMSE - "$window_icon" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    check "$name: the ${size}x${size} icon is the window icon's picture (RMSE $difference)" \
      python3 -c "import sys; sys.exit(not float(sys.argv[1]) < 0.1)" "$difference"
  done
  check "$name: the scalable icon is the window icon's picture" \
    python3 - "$icons/scalable/apps/velmora.svg" <(convert "$window_icon" -depth 8 txt:-) <<'PAINT'
import re, sys, xml.etree.ElementTree as tree
svg = tree.parse(sys.argv[1]).getroot()
assert svg.get("viewBox") == "0 0 32 32", svg.get("viewBox")
grid = {}
for rect in svg.iter("{http://www.w3.org/2000/svg}rect"):
    x, y, w, h = (int(rect.get(k)) for k in ("x", "y", "width", "height"))
    alpha = round(float(rect.get("fill-opacity", "1")) * 255)
    for row in range(y, y + h):
        for column in range(x, x + w):
            grid[column, row] = rect.get("fill").upper() + "%02X" % alpha
wrong = []
for line in open(sys.argv[2]):
    found = re.match(r"(\d+),(\d+): \([^)]*\) *(#[0-9A-F]{8})", line)
    if found:
        x, y, colour = int(found[1]), int(found[2]), found[3]
        painted = grid.get((x, y), colour[:7] + "00" if colour.endswith("00") else "(none)")
        if painted != colour:
            wrong.append(f"{x},{y}: {painted} instead of {colour}")
if wrong:
    sys.exit("\n".join(wrong[:10]))
PAINT
}

# check_metainfo NAME SHARE: the software centre description validates.
check_metainfo() {
  local name=$1 metainfo=$2/metainfo/de.velmora.Velmora.metainfo.xml
  check "$name: the software centre description validates, pedantic hints included" \
    appstreamcli validate --pedantic --no-net "$metainfo"
}
