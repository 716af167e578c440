#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the launcher icons from the program's own icon, app/MAINICON.png, so that the menu, the
# task bar and the title bars show one picture: velmora.svg holds its pixels as squares of a 32 by
# 32 grid, and velmora-SIZE.png is that grid drawn at SIZE pixels, each pixel of the result the
# average of the squares it covers. Run it after changing MAINICON.png and commit its output.
set -euo pipefail
cd "$(dirname "$0")"
source=../MAINICON.png

# The icon's pixels as "x y #RRGGBBAA", one a line.
pixels() {
  convert "$source" -depth 8 txt:- | sed -n 's/^\([0-9]*\),\([0-9]*\): ([^)]*) *\(#[0-9A-F]\{8\}\).*/\1 \2 \3/p'
}

# Each run of one colour within a row is a rectangle; a rectangle the row below repeats grows
# downwards. Transparent pixels are left out.
{
  cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<!-- SPDX-FileCopyrightText: 2026 The Velmora developers -->
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!-- The editor's launcher icon: the program's window icon, MAINICON.png, square by square (render.sh). -->
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32" shape-rendering="crispEdges">
  <title>Velmora</title>
HEAD
  pixels | awk '
    BEGIN { hex = "0123456789ABCDEF" }
    { colour[$1, $2] = $3; if ($1 + 1 > width) width = $1 + 1; if ($2 + 1 > height) height = $2 + 1 }
    END {
      for (y = 0; y < height; y++) {
        x = 0
        while (x < width) {
          c = colour[x, y]; start = x
          while (x < width && colour[x, y] == c) x++
          if (substr(c, 8, 2) == "00") continue
          key = start "," x - start "," c
          if (open[key] == y) { rows[key]++ } else { order[++n] = key; top[n] = y; rows[key] = 1; index_of[key] = n }
          open[key] = y + 1
          height_of[index_of[key]] = rows[key]
        }
      }
      for (i = 1; i <= n; i++) {
        split(order[i], part, ",")
        alpha = substr(part[3], 8, 2)
        opacity = ((index(hex, substr(alpha, 1, 1)) - 1) * 16 + index(hex, substr(alpha, 2, 1)) - 1) / 255
        printf "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"#%s\"%s/>\n", part[1], top[i], part[2], \
          height_of[i], tolower(substr(part[3], 2, 6)), opacity < 1 ? sprintf(" fill-opacity=\"%.3f\"", opacity) : ""
      }
    }'
  echo '</svg>'
} > velmora.svg

for size in 32 48 64 128 256; do
  convert "$source" -filter point -resize 768x768 -filter box -resize "${size}x${size}" -depth 8 -strip \
    -define png:exclude-chunks=date,time "PNG32:velmora-$size.png"
done
