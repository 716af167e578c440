#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built package on a fresh Debian 12: makes a new root with mmdebstrap from this machine's apt
# sources, installs the package there with apt, runs the program as an ordinary user on Xvfb (About
# box, typing, saving), purges the package and lists what it left behind. Takes a few minutes.
# Usage (as root): tests/install/clean-system.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/velmora_${version}_amd64.deb"
[ -f "$deb" ] || { echo "FAIL: $deb is missing (cmake --build $1 --target package)"; exit 1; }
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Only the tools that drive the program come in beside the minimal system; everything the program
# needs must come from the package's own dependencies. The package goes in as a user's apt puts it
# in, with what it recommends (the hooks' apt leaves recommendations out otherwise).
mmdebstrap --variant=apt --include=xvfb,xdotool,x11-utils,xclip,passwd \
  --customize-hook="copy-in '$deb' '$here/../e2e/lib.sh' '$here/clean-system-run.sh' '$here/clean-system-purge.sh' /tmp" \
  --customize-hook='chroot "$1" sh -c "apt-get update -qq && apt-get install -y -qq --install-recommends /tmp/'"$(basename "$deb")"'"' \
  --customize-hook='chroot "$1" useradd --create-home anna' \
  --customize-hook='chroot "$1" runuser -u anna -- bash /tmp/clean-system-run.sh' \
  --customize-hook='chroot "$1" sh /tmp/clean-system-purge.sh' \
  bookworm "$root" "$sources"
