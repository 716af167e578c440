#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# check-package.sh BUILD_DIR: checks the Debian package that `cmake --build BUILD_DIR --target
# package` wrote: lintian finds no error and no warning that docs/packaging.md does not explain; it
# holds what a desktop needs; its dependencies come from the linked libraries; unpacked into a
# scratch folder, it starts on Xvfb and its About link names the unpacked help page.
set -uo pipefail
build=$(realpath "$1")
install_tests=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/velmora_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: $deb is missing"; exit 1; }
source "$install_tests/../e2e/lib.sh" "$build/app/velmora"
source "$install_tests/lib.sh"

lintian --allow-root --fail-on none --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1
check "lintian runs" test $? -eq 0
check "lintian finds no error" bash -c "! grep '^E: ' '$work/lintian'"
# A warning that is kept is explained in the lintian list of docs/packaging.md.
explained=$(sed -n '/^<!-- lintian warnings kept -->$/,/^<!-- end -->$/p' "$install_tests/../../docs/packaging.md")
while read -r tag; do
  check "lintian warning $tag is explained in docs/packaging.md" grep -qF "\`$tag\`" <<<"$explained"
done < <(sed -n 's/^W: velmora[^:]*: \([a-z0-9-]*\).*/\1/p' "$work/lintian" | sort -u)
grep '^[EW]: ' "$work/lintian"

fields=$(dpkg-deb -f "$deb")
check "the package installs as velmora $version for amd64" \
  test "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = "Package: velmora Version: $version Architecture: amd64 "
for library in libqt6widgets6 libjpeg62-turbo libstdc++6; do
  check "the package depends on $library" grep -q "^Depends:.* $library " <<<"$fields"
done
check "the description is in English" grep -q "^Description: small text editor" <<<"$fields"
check "the description is in German" grep -q "^ Velmora ist ein kleiner Texteditor" <<<"$fields"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/velmora ./usr/share/applications/velmora.desktop ./usr/share/velmora/hilfe/index.html \
  ./usr/share/icons/hicolor/scalable/apps/velmora.svg ./usr/share/icons/hicolor/256x256/apps/velmora.png \
  ./usr/share/metainfo/de.velmora.Velmora.metainfo.xml ./usr/share/doc/velmora/copyright \
  ./usr/share/man/man1/velmora.1.gz; do
  check "the package holds $file" grep -qxF "$file" <<<"$files"
done
check "the package installs nothing outside /usr" bash -c '! grep -v "^\./usr/\|^\./$"' <<<"$files"

unpacked="$work/entpackt"
dpkg-deb -x "$deb" "$unpacked"
check_desktop_entry "the package's desktop entry" "$unpacked/usr/share/applications/velmora.desktop" /usr/bin/velmora
check_icons "the package" "$unpacked/usr/share"
check_metainfo "the package" "$unpacked/usr/share"
check_about_link "the unpacked program links to the unpacked help page" "$unpacked/usr/bin/velmora" \
  "$unpacked/usr/share/velmora/hilfe/index.html"

summary
