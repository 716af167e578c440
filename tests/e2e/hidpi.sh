#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The text area at 192 dpi, reached each way a user reaches it on X11: the server's resolution
# with Xft.dpi, and QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS on a 96 dpi one. Two equal lines
# typed in are drawn twice the size they have at 96 dpi; a click on the left or the right part of
# a glyph puts the caret before or after it; the caret stands where its column is drawn and is a
# whole line high.
# Usage: hidpi.sh PATH_TO_VELMORA
set -uo pipefail

velmora=$1
if [ "${2:-}" != --at ]; then
  # Each way in a server of its own: the script again, which ends with the sizes it measured.
  status=0
  measure() {
    local output
    output=$("$0" "$velmora" --at "$@") || status=1
    grep -v '^size ' <<<"$output"
    size=$(grep '^size ' <<<"$output" | cut -d' ' -f2-)
  }
  echo "-- 96 dpi"
  measure 96 env
  read -r pitch width height <<<"$size"
  [ -n "$height" ] || { echo "FAIL: nothing measured at 96 dpi"; exit 1; }
  for way in "192 dpi, Xft.dpi 192|192 env" "QT_SCALE_FACTOR=2|96 env QT_SCALE_FACTOR=2" \
             "QT_SCREEN_SCALE_FACTORS=2|96 env QT_SCREEN_SCALE_FACTORS=2"; do
    name=${way%%|*}
    read -r -a how <<<"${way#*|}"
    echo "-- $name"
    size=""
    measure "${how[@]}"
    read -r pitch2 width2 height2 <<<"$size"
    [ -n "$height2" ] || { echo "FAIL: $name: nothing measured"; status=1; continue; }
    sizes="line $pitch2 px, ink ${width2}x$height2 px; at 96 dpi $pitch, ${width}x$height"
    # Glyphs are hinted for their own size, so the ink may be a little wider or narrower.
    if [ "$pitch2" -eq $((2 * pitch)) ] && [ $((100 * width2)) -ge $((196 * width)) ] &&
       [ $((100 * width2)) -le $((204 * width)) ] && [ "$height2" -ge $((2 * height - 2)) ] &&
       [ "$height2" -le $((2 * height + 2)) ]; then
      echo "PASS: $name: the text is twice the size of 96 dpi ($sizes)"
    else
      echo "FAIL: $name: the text is twice the size of 96 dpi ($sizes)"
      status=1
    fi
  done
  exit $status
fi

dpi=$3
screen=2560x1600
source "$(dirname "$0")/lib.sh" "$velmora"
shift 3
hidpi="/usr/bin/python3 $here/hidpi.py"
line="   a b c d e f g h"

start_editor "$@" || exit 1
eval "$(xdotool getwindowgeometry --shell "$main_window")"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
# The window's upper half, grey, once the focus has gone and with it the caret.
shot_unfocused() {
  xdotool windowfocus --sync "$root"
  sleep 0.5
  shot "$1"
}
shot() { import -window root -crop "${WIDTH}x$((HEIGHT / 2))+$X+$Y" +repage -colorspace gray -depth 8 "$work/$1.pgm"; }

shot_unfocused empty
type_text "$line"
keys Return
type_text "$line"
keys Return
shot_unfocused typed
read -r pitch top bottom glyphs < <($hidpi lines "$work/empty.pgm" "$work/typed.pgm")
read -r -a glyphs <<<"$glyphs"
check "two lines and the 8 glyphs of the first seen (${#glyphs[@]} glyphs, ${pitch:-no} px apart)" \
  test "${#glyphs[@]}" -eq 8
[ "${#glyphs[@]}" -eq 8 ] || { summary; exit 1; }

# Glyph number K of the line is in column 3 + 2K.
for glyph in 0 3 7; do
  left=${glyphs[$glyph]%:*} right=${glyphs[$glyph]#*:}
  quarter=$(((right - left + 1) / 4))
  for side in before after; do
    if [ "$side" = before ]; then x=$((left + quarter)) column=$((3 + 2 * glyph)); else x=$((right - quarter)) column=$((4 + 2 * glyph)); fi
    xdotool mousemove $((X + x)) $((Y + (top + bottom) / 2)) click 1
    type_text "|"
    got=$(editor_text | head -n 1 | tr -d '\r')
    check "a click at x $x on glyph $glyph puts the caret $side it (${got})" test "$got" = "${line:0:column}|${line:column}"
    keys ctrl+z
  done
done

# The caret before glyph 3, drawn only while the window has the focus: seen over a blink or two.
left=${glyphs[3]%:*}
xdotool mousemove $((X + left + 1)) $((Y + (top + bottom) / 2)) click 1
shot_unfocused still
xdotool windowfocus --sync "$main_window"
shots=()
for number in 1 2 3 4 5 6; do
  shot "focused-$number"
  shots+=("$work/focused-$number.pgm")
  sleep 0.2
done
read -r caret_x caret_y _ caret_height < <($hidpi caret "$work/still.pgm" "${shots[@]}")
check "the caret is a whole line high (${caret_height:-no caret} px, lines ${pitch} px apart)" \
  test "${caret_height:-0}" -eq "$pitch"
check "the caret spans the line's glyphs (rows ${caret_y:-none} to $((${caret_y:-0} + ${caret_height:-0} - 1)), ink $top to $bottom)" \
  test "${caret_y:-$top}" -lt "$top" -a $((${caret_y:-0} + ${caret_height:-0} - 1)) -gt "$bottom"
# The glyph's ink starts a pixel or two (its bearing) right of where its column starts.
check "the caret stands where glyph 3 starts (x ${caret_x:-none}, its ink from $left)" \
  test "${caret_x:-0}" -le "$left" -a "${caret_x:-0}" -ge $((left - 2 * pitch / 10))
stop_editor
echo "size $pitch $((${glyphs[7]#*:} - ${glyphs[0]%:*} + 1)) $((bottom - top + 1))"
summary
