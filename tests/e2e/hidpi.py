# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Finds in screenshots of the text area what hidpi.sh checks: the typed lines and their glyphs, and
# the caret. Pictures are grey PGM files of the same part of the screen.
# Usage: hidpi.py lines BEFORE AFTER: the pixels between a line's top and the next one's, the
#            first line's ink top and bottom, and each glyph of it as LEFT:RIGHT;
#        hidpi.py caret STILL SHOT...: the left, top, width and height of what the shots show
#            beyond the still picture.
import sys


def read_pgm(path):
    with open(path, "rb") as picture:
        data = picture.read()
    fields, position = [], 0
    while len(fields) < 4:  # magic, width, height, maximum
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + width * height]
    return width, height, pixels


def changed(before, after):
    """The set of (x, y) where two pictures differ clearly."""
    width, height, old = before
    _, _, new = after
    return {(i % width, i // width) for i in range(width * height) if abs(old[i] - new[i]) > 64}


def runs(values):
    """Consecutive runs in a sorted list of integers, as (first, last)."""
    found = []
    for value in values:
        if found and value == found[-1][1] + 1:
            found[-1][1] = value
        else:
            found.append([value, value])
    return [tuple(run) for run in found]


def lines(before_path, after_path):
    ink = changed(read_pgm(before_path), read_pgm(after_path))
    bands = runs(sorted({y for _, y in ink}))
    if len(bands) < 2:
        sys.exit(f"{len(bands)} lines of text seen")
    first = bands[0]
    glyphs = runs(sorted({x for x, y in ink if first[0] <= y <= first[1]}))
    print(bands[1][0] - first[0], first[0], first[1], *(f"{left}:{right}" for left, right in glyphs))


def caret(still_path, shot_paths):
    still = read_pgm(still_path)
    ink = set().union(*(changed(still, read_pgm(path)) for path in shot_paths))
    if not ink:
        sys.exit("no caret seen")
    xs, ys = [x for x, _ in ink], [y for _, y in ink]
    print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


if sys.argv[1] == "lines":
    lines(sys.argv[2], sys.argv[3])
else:
    caret(sys.argv[2], sys.argv[3:])
