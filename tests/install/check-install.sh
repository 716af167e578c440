#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# check-install.sh BUILD_DIR: installs the build with --prefix into a folder whose name has spaces
# and umlauts (not the prefix it was configured with), checks that a Linux desktop finds everything
# where it looks, runs that copy (also through a symbolic link) and checks that its About link names
# the installed help page; then moves the install, also into a folder whose name is no UTF-8, and
# checks the link again, and installs with DESTDIR as a package build does.
set -uo pipefail
build=$(realpath "$1")
source "$(dirname "$0")/../e2e/lib.sh" "$build/app/velmora"
source "$(dirname "$0")/lib.sh"

prefix="$work/Prüfung mit Leerzeichen/äöü #1"
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install --prefix"
check "the program is installed" test -x "$prefix/bin/velmora"
check "the help page is installed" test -f "$prefix/share/velmora/hilfe/index.html"
check "the manual page is installed" test -f "$prefix/share/man/man1/velmora.1.gz"
check "the copyright is installed" test -f "$prefix/share/doc/velmora/copyright"
check_desktop_entry "the desktop entry" "$prefix/share/applications/velmora.desktop" "\"$prefix/bin/velmora\""
check_icons "the install" "$prefix/share"
check_metainfo "the install" "$prefix/share"
check_about_link "the installed program links to its help page" "$prefix/bin/velmora" \
  "$prefix/share/velmora/hilfe/index.html"

mkdir "$work/links"
ln -s "$prefix/bin/velmora" "$work/links/velmora"
check_about_link "the program started through a link links to its own help page" "$work/links/velmora" \
  "$prefix/share/velmora/hilfe/index.html"

moved="$work/verschoben nach?/100% ß"
mkdir -p "$(dirname "$moved")"
mv "$prefix" "$moved"
check_about_link "the moved program links to the moved help page" "$moved/bin/velmora" \
  "$moved/share/velmora/hilfe/index.html"

# A folder name is bytes, not necessarily UTF-8.
not_utf8="$work/"$'\xff\xfe'" Ordner"
mv "$moved" "$not_utf8"
check_about_link "the program in a folder whose name is no UTF-8 links to its help page" "$not_utf8/bin/velmora" \
  "$not_utf8/share/velmora/hilfe/index.html"

DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/velmora >/dev/null || fail "cmake --install with DESTDIR"
check "DESTDIR: the help page lands under the prefix" test -f "$work/stage/opt/velmora/share/velmora/hilfe/index.html"
check_desktop_entry "the DESTDIR desktop entry" "$work/stage/opt/velmora/share/applications/velmora.desktop" \
  /opt/velmora/bin/velmora

summary
