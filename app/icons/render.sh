#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the launcher icons velmora-SIZE.png from the same shapes as velmora.svg (ImageMagick on
# Debian 12 reads no SVG). Run it after changing the picture and commit its output.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 256x256 xc:none \
  -fill '#2e6a9e' -draw 'roundrectangle 8,8 247,247 28,28' \
  -fill '#ffffff' -draw 'polygon 52,36 142,36 184,78 184,212 52,212' \
  -fill '#c9d6e3' -draw 'polygon 142,36 142,78 184,78' \
  -fill '#8aa4bd' -draw 'roundrectangle 72,92 163,101 3,3' -draw 'roundrectangle 72,116 147,125 3,3' \
  -draw 'roundrectangle 72,140 155,149 3,3' -draw 'roundrectangle 72,164 119,173 3,3' \
  -fill '#f2a33a' -stroke '#ffffff' -strokewidth 6 -draw 'roundrectangle 128,132 227,231 12,12' \
  -stroke none -fill '#ffffff' -draw 'rectangle 148,186 163,215' -draw 'rectangle 170,164 185,215' \
  -draw 'rectangle 192,176 207,215' \
  -depth 8 -strip -define png:exclude-chunks=date,time PNG32:velmora-256.png
for size in 128 64 48 32; do
  convert velmora-256.png -filter Lanczos -resize "${size}x${size}" -depth 8 -strip -define png:exclude-chunks=date,time "PNG32:velmora-$size.png"
done
