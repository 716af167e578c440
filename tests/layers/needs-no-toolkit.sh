#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# needs-no-toolkit.sh PROGRAM: fails when PROGRAM needs a library of the toolkit (Qt, libjpeg),
# which a program that links only the core must not.
set -eu
needed=$(readelf -d "$1" | grep NEEDED)
echo "$needed"
if echo "$needed" | grep -i -E 'qt|jpeg'; then
  echo "$1 links the toolkit"
  exit 1
fi
