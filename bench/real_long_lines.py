# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives editors through a text in one long line and as many bytes of ordinary lines on the benchmark's X server.
"""The long-line figures, measured as real_session measures a keystroke, each editor started
afresh for each text; the long line and as many bytes of ordinary lines are open at once, in two
sessions one above the other on the screen:

- Open: from the Return in the open dialog to idle (as real_session). A line at the window's top
  is not where real_session looks for the first text shown, and an editor changes more than its
  text when a dialog closes, so the moment it is shown is not taken.
- End, Ctrl+End: LINE_KEYS keys, End and Home (or Ctrl+End and Ctrl+Home) in turn from the start,
  SETTLE_PAUSE apart; all the process's CPU from the first until settled after the last, per key.
- A letter at the start, at the end and in the middle: LINE_KEYS letters typed there, counted the
  same way, and the seconds from the last of them until settled; the median of LETTER_BATCHES such
  batches (one only where a batch takes more than BATCH_BUDGET seconds), typed one batch in the
  long line and one in the ordinary lines in turn, so that the machine's speed, which moves within
  minutes, weighs on a letter in either alike. The ratio of a letter in the long line to one in
  ordinary lines is the median of the ratios of the batches typed one after the other.
  Letters that change nothing on the screen were refused (an editor that opens such a line
  read-only). The middle of the long line is reached by a jump to the middle of the horizontal
  scroll bar and a click into the line; the middle of the ordinary lines as real_session reaches it.
- Far end drawn right: the window after Ctrl+End in the long line beside the window after Ctrl+End
  in a text of the line's last TAIL bytes alone, in the rows where that short line is drawn. The
  line's words are drawn right when, at the best horizontal shift of up to SHIFT pixels, at most
  CARET_COLUMNS columns of those rows have ink in one capture and paper in and beside it in the
  other (a caret in another phase of its blink); see far_end.
- Peak memory: VmHWM after all of it.
Every wait is bounded by LINE_TIMEOUT; an editor that does not settle in it, refuses the text or
shows something else is reported with what stopped it."""

import os
import shutil
import statistics
import sys
import time

from real_proc import peak_memory
from real_session import SETTLE_PAUSE, STEP_FAILURES, NotSettled, Session, letters, settle_after
from real_xserver import XServer, geometry, xdotool

LINE_KEYS = 50  # as many letters as a keystroke figure of ordinary lines; 10 left a ratio to noise
# One batch of letters left the ratio of a letter in a long line to one in ordinary lines to noise
# too (the same letters measured 0.31 to 0.62 ms in one run), and three still let the three places
# of one text in ordinary lines differ by a third; a slow editor types one batch only. The median
# batch of each text still took its two halves from minutes in which the machine's speed differed
# by up to half: the ratio is taken of batches typed one right after the other. A batch runs
# either at one speed or at about half of it (seemingly as the scheduler places the program's two
# threads), so a pair's ratio is often off by twice either way; eleven pairs leave their median
# to such a pair less often than seven did.
LETTER_BATCHES = 11
BATCH_BUDGET = 10
LINE_TIMEOUT = 60
TAIL = 4000
SHIFT = 200
CARET_COLUMNS = 6
CARET_PIXELS = 100  # a blinking caret, a line's height by a few pixels
DARK = 3 * 85  # a pixel's red, green and blue summed: below this it is ink,
LIGHT = 3 * 170  # above this paper
INK = "ink"
PAPER = "paper"
SCROLLBAR = 24  # the vertical scroll bar at the window's right edge, left out of every capture
TEXT_ROWS = 0.75  # a text's first line is drawn in the upper three quarters of the window
EDGE = 0.15  # a horizontal scroll bar's thumb lies within this share of either end at Home and End

def window_area(session):
    x, y, width, height = geometry(session.env, session.window)
    return x, y, width - SCROLLBAR, height


def capture(session):
    return session.server.pixels(window_area(session))


def press(session, key):
    """Sends a key and waits until the editor has settled after it."""
    session.focus()
    sent = session.server.key(key)
    settle_after(session.pid, sent + SETTLE_PAUSE, LINE_TIMEOUT)


def open_text(session, path):
    pressed = session.choose_file(session.editor.open_keys, path)
    idle = session.wait_idle(LINE_TIMEOUT)
    session.question()
    return idle - pressed


def first_batch(session):
    """CPU seconds per letter and seconds to settled after the last, for LINE_KEYS letters typed
    where the caret is, and whether they took no more than BATCH_BUDGET."""
    before = capture(session)
    started = time.perf_counter()
    batch = session.keys_until_settled(letters(LINE_KEYS), timeout=LINE_TIMEOUT)
    if changed_pixels(before, capture(session)) <= CARET_PIXELS:
        raise RuntimeError("refused: the letters typed did not show")
    return batch, time.perf_counter() - started <= BATCH_BUDGET


def changed_pixels(before, after):
    rows, step = before
    return sum(sum(one[index:index + step] != other[index:index + step] for index in range(0, len(one), step))
               for one, other in zip(rows, after[0]) if one != other)


def alternating(first, second):
    return [first if index % 2 == 0 else second for index in range(LINE_KEYS)]


def changed_rows(before, after, rows):
    return [row for row in rows if before[0][row] != after[0][row]]


def line_and_bar(end, home):
    """The rows of the window where the first line is drawn, and a row of its horizontal scroll
    bar: the upper rows that change from the line's end to its start, and the lower rows that
    change near both sides (the thumb at the right, then at the left)."""
    rows, step = end
    height = len(rows)
    text = changed_rows(end, home, range(int(height * TEXT_ROWS)))
    edge = int(len(rows[0]) // step * EDGE) * step
    bar = [row for row in changed_rows(end, home, range(height // 2, height))
           if rows[row][:edge] != home[0][row][:edge] and rows[row][-edge:] != home[0][row][-edge:]]
    if not text:
        raise RuntimeError("the line was drawn the same at its start and at its end")
    if not bar:
        raise RuntimeError("no horizontal scroll bar whose thumb moves from one end to the other")
    return text[len(text) // 2], bar[len(bar) // 2]


def go_to_line_middle(session, end, home):
    line_row, bar_row = line_and_bar(end, home)
    x, y, width, height = geometry(session.env, session.window)
    session.focus()
    xdotool(session.env, "mousemove", str(x + (width - SCROLLBAR) // 2), str(y + bar_row), "click",
            session.editor.jump_button)
    time.sleep(0.3)
    xdotool(session.env, "mousemove", str(x + width // 2), str(y + line_row), "click", "1")
    time.sleep(0.3)
    xdotool(session.env, "mousemove", str(x + width // 2), str(y + height // 2))
    settle_after(session.pid, time.perf_counter(), LINE_TIMEOUT)


def shades(capture, band):
    """For each of the band's rows, each pixel as ink (dark), paper (light) or neither."""
    rows, step = capture
    return [[INK if value < DARK else PAPER if value > LIGHT else None
             for value in (sum(rows[row][index:index + 3]) for index in range(0, len(rows[row]), step))]
            for row in band]


def far_end(long_end, short_end, short_home):
    """The columns where the long line's end and the short line's end differ, in the rows where
    the short line is drawn, at the best shift; and that shift. Text drawn at another fraction of
    a pixel is shaded differently, so a pixel differs only where one capture has ink and the other
    has paper in it and on both sides of it in its row."""
    band = changed_rows(short_end, short_home, range(int(len(short_end[0]) * TEXT_ROWS)))
    if not band:
        raise RuntimeError("the short line was drawn the same at its start and at its end")
    long_rows = shades(long_end, band)
    short_rows = shades(short_end, band)
    width = len(short_rows[0])

    def differs(one, other):
        return one == INK and other.count(PAPER) == 3 or one == PAPER and other.count(INK) == 3

    best = None
    for shift in range(-SHIFT, SHIFT + 1):
        differing = 0
        for column in range(max(1, 1 - shift), min(width - 1, width - 1 - shift)):
            differing += any(differs(long_row[column], short_row[column + shift - 1:column + shift + 2]) or
                             differs(short_row[column + shift], long_row[column - 1:column + 2])
                             for long_row, short_row in zip(long_rows, short_rows))
        if best is None or differing < best[0]:
            best = (differing, shift)
    return best


# The step of a text that measures each figure.
STEP_OF = {"open_idle": "open", "end": "End and Home", "ctrl_end": "Ctrl+End and Ctrl+Home",
           "letter_start": "letters at the start", "settled_start": "letters at the start",
           "letter_end": "letters at the end", "settled_end": "letters at the end",
           "letter_middle": "letters in the middle", "settled_middle": "letters in the middle",
           "peak": "peak memory"}
PLACES = [("start", "letters at the start"), ("end", "letters at the end"), ("middle", "letters in the middle")]


class Text:
    """One text open in a session of its own; its figures as far as the editor got, under
    "failed" each step that failed and why, and under "stopped" the failure after which no step is
    taken; for the long line, the captures of its far end and start under "end_capture" and
    "home_capture"."""

    def __init__(self, server, editor, path, one_line, row):
        self.figures = {"failed": {}}
        self.one_line = one_line
        self.path = os.path.join(server.work, f"text-{row}.txt")
        shutil.copyfile(path, self.path)
        os.sync()
        self.session = None
        # An editor that cannot run twice at once is reported with why, as a text it refused.
        self.step("start", lambda: setattr(self, "session", Session(server, editor, row)))

    def step(self, name, action):
        """Runs action unless the text has stopped; says whether it ran without failing."""
        if "stopped" in self.figures:
            return False
        print(f"    {'one line' if self.one_line else 'lines'}: {name}", file=sys.stderr, flush=True)
        try:
            action()
            return True
        except STEP_FAILURES as error:
            self.figures["failed"][name] = str(error)
            # Letters refused or a place not found leave the editor as it was; an editor that did
            # not start, did not open the text or did not settle is not measured further, and ends,
            # so that it costs the other text nothing.
            if name in ("start", "open", "Ctrl+End") or isinstance(error, NotSettled):
                self.figures["stopped"] = f"{name}: {error}"
                self.end()
            return False

    def open_and_move(self):
        """Opens the text, and takes the keys that move through all of it."""
        self.step("open", lambda: self.figures.__setitem__("open_idle", open_text(self.session, self.path)))
        if self.one_line:
            self.step("Ctrl+End", self.far_end_and_start)
        for name, figure, first, second in (("End and Home", "end", "End", "Home"),
                                            ("Ctrl+End and Ctrl+Home", "ctrl_end", "ctrl+End", "ctrl+Home")):
            self.step(name, lambda: self.figures.__setitem__(figure, self.keys(first, second)))

    def far_end_and_start(self):
        press(self.session, "ctrl+End")
        self.figures["end_capture"] = capture(self.session)
        press(self.session, "ctrl+Home")
        self.figures["home_capture"] = capture(self.session)

    def keys(self, first, second):
        return self.session.keys_until_settled(alternating(first, second), timeout=LINE_TIMEOUT)[0]

    def go_to(self, place):
        """Puts the caret at place; the keys before leave it at the start."""
        if place == "end":
            press(self.session, "ctrl+End")
        elif place == "middle" and self.one_line:
            go_to_line_middle(self.session, self.figures["end_capture"], self.figures["home_capture"])
        elif place == "middle":
            self.session.go_to_middle()

    def end(self):
        if self.session:
            session, self.session = self.session, None
            session.close()


def letters_in_turns(texts, place, name):
    """Types LETTER_BATCHES batches of letters at place into each text, one batch in each text in
    turn, so that what the machine does meanwhile weighs on both alike; a text whose first batch
    took more than BATCH_BUDGET types that one only. Each text's figure is its batch with the
    median CPU; the first text's ratio to the second is the median of the ratios of their batches
    typed one after the other."""
    batches = {text: [] for text in texts}
    typing = []
    for text in texts:
        def first():
            text.go_to(place)
            batch, in_budget = first_batch(text.session)
            batches[text].append(batch)
            if in_budget:
                typing.append(text)
        text.step(name, first)
    for _ in range(LETTER_BATCHES - 1):
        for text in list(typing):
            if not text.step(name, lambda: batches[text].append(
                    text.session.keys_until_settled(letters(LINE_KEYS), timeout=LINE_TIMEOUT))):
                typing.remove(text)
    for text, typed in batches.items():
        if typed and name not in text.figures["failed"]:
            text.figures[f"letter_{place}"], text.figures[f"settled_{place}"] = sorted(typed)[len(typed) // 2]
    first, second = (batches[text] for text in texts)
    ratios = [one[0] / other[0] for one, other in zip(first, second) if other[0]]
    if ratios and all(name not in text.figures["failed"] for text in texts):
        texts[0].figures[f"letter_ratio_{place}"] = statistics.median(ratios)


def measure_texts(server, editor, line_path, lines_path):
    """The figures of the long line and of as many bytes of ordinary lines, each open in a
    session of its own, one above the other on the screen."""
    texts = []
    try:
        texts.append(Text(server, editor, line_path, True, 0))
        texts.append(Text(server, editor, lines_path, False, 1))
        for text in texts:
            text.open_and_move()
        for place, name in PLACES:
            letters_in_turns(texts, place, name)
        for text in texts:
            text.step("peak memory", lambda: text.figures.__setitem__("peak", peak_memory(text.session.pid)))
    finally:
        for text in texts:
            text.end()
    return texts[0].figures, texts[1].figures


def measure_far_end(server, editor, line_path, line_figures):
    """Compares the long line's far end with its last TAIL bytes drawn as a short line."""
    if "end_capture" not in line_figures:
        return "not measured: the long line was not reached"
    tail = os.path.join(server.work, "tail.txt")
    with open(line_path, "rb") as line, open(tail, "wb") as out:
        line.seek(-TAIL, os.SEEK_END)
        out.write(line.read())
    session = Session(server, editor)
    try:
        open_text(session, tail)
        press(session, "ctrl+End")
        short_end = capture(session)
        press(session, "ctrl+Home")
        short_home = capture(session)
    except STEP_FAILURES as error:
        return f"not measured: {error}"
    finally:
        session.close()
    try:
        return far_end(line_figures["end_capture"], short_end, short_home)
    except RuntimeError as error:
        return f"not measured: {error}"


def measure_all(editors, folder, sizes):
    """{editor name: {size: {"line": figures, "lines": figures, "far_end": result}}}."""
    results = {}
    server = XServer()
    try:
        for editor in editors:
            if not editor.long_lines:
                continue
            for size in sizes:
                print(f"  {editor.name}, one line of {size // 2**20} MB ...", file=sys.stderr, flush=True)
                line_path = os.path.join(folder, f"line-{size}.txt")
                line, lines = measure_texts(server, editor, line_path, os.path.join(folder, f"lines-{size}.txt"))
                results.setdefault(editor.name, {})[size] = {
                    "line": line, "lines": lines, "far_end": measure_far_end(server, editor, line_path, line)}
                line.pop("end_capture", None)
                line.pop("home_capture", None)
    finally:
        server.close()
    return results
