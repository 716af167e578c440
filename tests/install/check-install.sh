#!/usr/bin/env bash
# check-install.sh BUILD_DIR PREFIX: installs the build into a scratch root under its configured
# prefix and checks that a Linux desktop finds everything where it looks, and that the help address
# the program carries is where the help page lands.
set -euo pipefail
build=$1
prefix=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" >/dev/null
installed="$root$prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -x "$installed/bin/velmora" ] || fail "bin/velmora is missing or not executable"

entry="$installed/share/applications/velmora.desktop"
if [ -f "$entry" ]; then
  for line in "Type=Application" "Name=Velmora" "Exec=$prefix/bin/velmora" "Icon=velmora" "MimeType=text/plain;"; do
    grep -qxF "$line" "$entry" || fail "desktop entry lacks '$line'"
  done
  grep -q '^Comment=.*[äöüß]' "$entry" || fail "desktop entry has no German comment"
  grep -q '^Categories=.*TextEditor;' "$entry" || fail "desktop entry is not in the text editor category"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop entry does not validate"
  fi
else
  fail "share/applications/velmora.desktop is missing"
fi

icon="$installed/share/icons/hicolor/32x32/apps/velmora.png"
if [ -f "$icon" ]; then
  [ "$(identify -format '%m %wx%h' "$icon")" = "PNG 32x32" ] || fail "icon is not a 32 x 32 PNG"
  [ "$(identify -format '%[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]' "$icon")" = "4 3" ] ||
    fail "icon is not a 16-colour palette picture"
else
  fail "share/icons/hicolor/32x32/apps/velmora.png is missing"
fi

help="$installed/share/velmora/hilfe/index.html"
[ -f "$help" ] || fail "the help page is missing"
grep -qaF "file://$prefix/share/velmora/hilfe/index.html" "$installed/bin/velmora" 2>/dev/null ||
  fail "the program does not link to the installed help page"

exit $((failures > 0))
