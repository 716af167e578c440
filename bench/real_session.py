# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives an editor through one measured run on the benchmark's X server: start, open, type, save.
"""Measures editors as a user drives them: the real program on an X server of its own (Xvfb), real
key events from xdotool, CPU time and memory read from /proc.

Definitions, the same for every editor:
- Settled: a program is settled when, in two windows of QUIET_SPAN in a row, it uses less than
  QUIET_SHARE of a processor and its windows on the screen change in at most CARET_CELLS cells (a
  blinking caret). What it uses then, in the busiest IDLE_SPAN of those two windows, is its idle
  allowance, measured afresh for the main window and for each open dialog (a file chooser costs
  more than a caret), never less than IDLE_CPU.
- Idle: the first moment after which the process uses no more than its idle allowance in the next
  IDLE_SPAN of wall time (sampled every SAMPLE seconds) and the screen at the end of that span
  differs from the screen at its start in at most CARET_CELLS cells.
- CPU per keystroke: the process's CPU time (all its threads, /proc/PID/task/*/schedstat) from just
  before the first of KEYS keys typed into the middle of the text until it is idle after the last,
  minus what the same process uses when idle over the same span, divided by KEYS.
- Settled after keys: the first moment, at least one key's pause after the last key, from which the
  process uses at most SETTLE_TICKS clock ticks (/proc/PID/stat) in the next SETTLE_SPAN.
- CPU per keystroke until settled: all the process's CPU time from just before the first of
  SETTLE_KEYS letters typed SETTLE_PAUSE apart until it has settled after the last, divided by the
  keys; nothing is taken off for what it uses when idle.
- Lag: the time from the last key sent until idle.
- Keys, Return and Ctrl+S are XTEST events sent from this process, so their moment is exact.
- Open to shown: from the Return in the open dialog (moved beside the main window) until text is
  drawn: the text area differs from what it showed before in at least SHOWN_CELLS cells of
  CELL_ROWS by CELL_WIDTH pixels; a blinking caret changes far fewer.
- Open to idle: from the same Return until idle.
- Save: from the Return in the save dialog (or Ctrl+S) until the file has been rewritten and the
  process is idle.
- Peak memory: VmHWM of the process after opening, typing and saving."""

import os
import shutil
import signal
import subprocess
import sys
import time

from real_proc import clock_ticks, cpu_seconds, peak_memory
from real_xserver import (XServer, changed_cells, geometry, matching_windows, visible_windows, wait_gone,
                          wait_window, window_pid, xdotool, STEP_TIMEOUT)

KEYS = 20
KEY_PAUSE = 0.1
SAMPLE = 0.005
IDLE_SPAN = 0.2
IDLE_CPU = 0.001
QUIET_SPAN = 1.0
QUIET_SHARE = 0.05
CARET_CELLS = 4
CAPTURE_EVERY = 0.05
SHOWN_CELLS = 40
HEADER = 80
FOOTER = 40
WINDOW = (900, 640)
# A second session at once (the long-line letters) has its windows this far below the first's.
ROW_HEIGHT = WINDOW[1] + 60
TYPED = "abcdefghijklmnopqrst"
SETTLE_KEYS = 50
SETTLE_PAUSE = 0.05
SETTLE_SPAN = 1.5
SETTLE_TICKS = 3
SETTLE_SAMPLE = 0.02
LETTERS = "abcdefghijklmnopqrstuvwxyz"
# Without peers, a key in a text this small is what a key in a large one is judged against.
REFERENCE_SIZE = 100 * 1024
RUN_BUDGET = 90
QUESTION_EVERY = 0.5


class Watch:
    """A process and its windows on the screen, sampled together: CPU time every SAMPLE seconds,
    the windows' pixels every CAPTURE_EVERY seconds."""

    def __init__(self, server, pid, areas):
        self.server = server
        self.pid = pid
        self.areas = areas

    def capture(self):
        return [self.server.pixels(area) for area in self.areas]

    def changed(self, before, after):
        return sum(changed_cells(one, other) for one, other in zip(before, after))

    def settle(self, timeout=STEP_TIMEOUT):
        """Waits until the program is settled and returns its idle allowance."""
        deadline = time.perf_counter() + timeout
        quiet = []
        while time.perf_counter() < deadline:
            screen = self.capture()
            samples = self.samples(QUIET_SPAN)
            used = samples[-1][1] - samples[0][1]
            steady = self.changed(screen, self.capture()) <= CARET_CELLS
            quiet = quiet + [samples] if steady and used < QUIET_SHARE * QUIET_SPAN else []
            if len(quiet) == 2:
                return max(IDLE_CPU, max(busiest_span(samples) for samples in quiet))
        raise RuntimeError("the editor did not settle")

    def samples(self, span):
        samples = [(time.perf_counter(), cpu_seconds(self.pid))]
        while samples[-1][0] - samples[0][0] < span:
            time.sleep(SAMPLE)
            samples.append((time.perf_counter(), cpu_seconds(self.pid)))
        return samples

    def wait_idle(self, allowance, timeout=STEP_TIMEOUT):
        """The wall time at which the process went idle."""
        now = time.perf_counter()
        samples = [(now, cpu_seconds(self.pid))]
        captures = [(now, self.capture())]
        deadline = now + timeout
        start = 0
        while samples[-1][0] < deadline:
            time.sleep(SAMPLE)
            now = time.perf_counter()
            samples.append((now, cpu_seconds(self.pid)))
            if now - captures[-1][0] >= CAPTURE_EVERY:
                captures.append((now, self.capture()))
                captures = [capture for capture in captures if capture[0] >= samples[start][0] - CAPTURE_EVERY]
            while samples[-1][0] - samples[start][0] >= IDLE_SPAN:
                if samples[-1][1] - samples[start][1] <= allowance and self.screen_steady(captures, samples[start][0]):
                    return samples[start][0]
                start += 1
        raise RuntimeError("the editor did not go idle")

    def screen_steady(self, captures, since):
        """Whether the last capture differs from the first one taken at or after since only by a
        blinking caret."""
        first = next((screen for moment, screen in captures if moment >= since), None)
        return first is None or self.changed(first, captures[-1][1]) <= CARET_CELLS


def busiest_span(samples):
    """The most CPU time used in any IDLE_SPAN between the samples."""
    busiest = 0
    start = 0
    for end in range(len(samples)):
        while samples[end][0] - samples[start][0] > IDLE_SPAN:
            start += 1
        busiest = max(busiest, samples[end][1] - samples[start][1])
    return busiest


class NotSettled(RuntimeError):
    pass


# What a step of a measured run may fail with: the editor not doing what was asked, a tool that
# failed, a file or process that is gone.
STEP_FAILURES = (RuntimeError, subprocess.CalledProcessError, OSError)


def settle_after(pid, since, timeout):
    """The moment, at or after since, from which the process uses at most SETTLE_TICKS clock ticks
    in the next SETTLE_SPAN, and its CPU time at that moment."""
    deadline = time.perf_counter() + timeout
    samples = []
    start = 0
    while True:
        now = time.perf_counter()
        samples.append((now, clock_ticks(pid), cpu_seconds(pid)))
        while start < len(samples) - 1 and samples[start][0] < since:
            start += 1
        while samples[start][0] >= since and samples[-1][0] - samples[start][0] >= SETTLE_SPAN:
            if samples[-1][1] - samples[start][1] <= SETTLE_TICKS:
                return samples[start][0], samples[start][2]
            start += 1
        if now > deadline:
            raise NotSettled(f"not settled {timeout:.0f} s after the last key")
        time.sleep(SETTLE_SAMPLE)


class Editor:
    """One editor: how to start it, open and save a file in it, and reach the middle of its text.

    counts_title names a second window of counts (shown by statistics_keys, or at the start) that
    is moved out of the way; search is how xdotool finds the main window by title, or by class
    for a toolkit that names its window only in the newer property; settings maps files under
    the configuration folder to their text; long_lines says whether the long-line figures are
    measured for it; environment holds variables of its own."""

    def __init__(self, name, command, title, open_keys, location_keys, save_keys, statistics_keys,
                 jump_button, settings=None, counts_title=None, search="--name", long_lines=True,
                 environment=None):
        self.name = name
        self.environment = environment or {}
        self.settings = settings or {}
        self.command = command
        self.title = title
        self.open_keys = open_keys
        self.location_keys = location_keys
        self.save_keys = save_keys
        self.statistics_keys = statistics_keys
        self.jump_button = jump_button
        self.counts_title = counts_title
        self.search = search
        self.long_lines = long_lines


# Every editor gets a session bus of its own, which ends with it; without one, a program may
# start a bus that outlives it.
SESSION_BUS = ["dbus-run-session", "--"]


def velmora(program):
    # Qt jumps to a spot on the scrollbar's track with the middle button.
    return Editor("Velmora", SESSION_BUS + [program], "^Velmora$", [["alt+d"], ["f"]], [], [["alt+d"], ["u"]],
                  [["alt+a"], ["e"]], "2", counts_title=r"^Dok\. Daten$")


def floor(program):
    """The floor program of bench/FloorEditor.cpp, its counts window shown from the start."""
    return Editor("Floor", SESSION_BUS + [program], "^Floor$", [["ctrl+o"]], [], [["ctrl+s"]], [], "2",
                  counts_title="^Floor counts$", long_lines=False)


GLIB_SETTINGS = "glib-2.0/settings/keyfile"


def peers():
    # GTK's file chooser takes a typed path after Ctrl+L; GTK jumps to a spot on the scrollbar's
    # track with the left button, Qt with the middle one.
    # gedit and Mousepad are told that a file which is not UTF-8 is Windows-1252, as the test texts
    # are; without that, one guesses another Latin encoding and the other asks in a dialog. The
    # others fall back to a Latin encoding on their own, which opens the texts byte for byte (some
    # save them as UTF-8, see the bytes a save added). KWrite and FeatherPad wrap long lines
    # unless told not to, as every other editor here does not.
    # GTK 4 is told to show real scrollbars, as GTK 3 is by the environment, and to draw with cairo
    # as GTK 3 does: on a display without a graphics processor its GL renderer runs in software,
    # and every blink of the caret then costs more than a key in the other editors.
    return [Editor("gedit", SESSION_BUS + ["gedit", "--standalone"], " - gedit$", [["ctrl+o"]], ["ctrl+l"],
                   [["ctrl+s"]], [], "1",
                   {GLIB_SETTINGS: "[org/gnome/gedit/preferences/encodings]\n"
                                   "candidate-encodings=['UTF-8', 'WINDOWS-1252']\n"}),
            Editor("Mousepad", SESSION_BUS + ["mousepad", "--disable-server"], " - Mousepad$", [["ctrl+o"]],
                   ["ctrl+l"], [["ctrl+s"]], [], "1",
                   {GLIB_SETTINGS: "[org/xfce/mousepad/preferences/file]\ndefault-encoding='WINDOWS-1252'\n"}),
            # Its main window's title is only in _NET_WM_NAME, which xdotool's title search skips.
            Editor("KWrite", SESSION_BUS + ["kwrite"], "^kwrite$", [["ctrl+o"]], [], [["ctrl+s"]], [], "2",
                   {"kwriterc": "[KTextEditor View]\nDynamic Word Wrap=false\n"}, search="--classname"),
            Editor("Geany", SESSION_BUS + ["geany", "--new-instance"], " - Geany", [["ctrl+o"]], ["ctrl+l"],
                   [["ctrl+s"]], [], "1"),
            Editor("FeatherPad", SESSION_BUS + ["featherpad"], "^Untitled$", [["ctrl+o"]], [], [["ctrl+s"]], [],
                   "2", {"featherpad/fp.conf": "[text]\nwrapByDefault=false\n"}),
            Editor("GNOME Text Editor", SESSION_BUS + ["gnome-text-editor", "--standalone"], " - Text Editor$",
                   [["ctrl+o"]], ["ctrl+l"], [["ctrl+s"]], [], "1",
                   {"gtk-4.0/settings.ini": "[Settings]\ngtk-overlay-scrolling=false\n"},
                   environment={"GSK_RENDERER": "cairo"}),
            Editor("JuffEd", SESSION_BUS + ["juffed"], "JuffEd$", [["ctrl+o"]], [], [["ctrl+s"]], [], "2")]


class Session:
    """One run of an editor on the X server: started, window placed, settled, ready for keys; row
    says which of the rows of the screen its windows take."""

    def __init__(self, server, editor, row=0):
        self.server = server
        self.editor = editor
        self.top = str(row * ROW_HEIGHT)
        self.env = dict(server.env(editor.settings, row), **editor.environment)
        # The windows of a session started before this one.
        others = set(matching_windows(self.env, editor.title, editor.search))
        if editor.counts_title:
            others |= set(matching_windows(self.env, editor.counts_title))
        self.process = subprocess.Popen(editor.command, env=self.env, cwd=server.work,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = wait_window(self.env, editor.title, search=editor.search, known=others)
            self.pid = window_pid(self.env, self.window)
        except RuntimeError:
            self.process.kill()
            self.process.wait()
            raise
        # The same size and place for every editor, so each paints the same area.
        xdotool(self.env, "windowmove", self.window, "0", self.top)
        xdotool(self.env, "windowsize", self.window, str(WINDOW[0]), str(WINDOW[1]))
        time.sleep(0.5)
        self.focus()
        for keys in editor.statistics_keys:
            xdotool(self.env, "key", *keys)
            time.sleep(0.3)
        if editor.counts_title:
            # Out of the way of the text, the scrollbar and the dialogs.
            counts_window = wait_window(self.env, editor.counts_title, known=others)
            xdotool(self.env, "windowmove", counts_window, str(WINDOW[0] + 20), self.top)
        self.watch = Watch(server, self.pid, [geometry(self.env, self.window)])
        self.allowance = self.watch.settle()

    def close(self):
        """Ends the editor and waits until the X server has taken its windows away, so that the
        next session's windows are not mistaken for this one's."""
        # The editor first: a session bus started for it ends with it. An editor may take the
        # request to end as a close and ask whether to save what was typed; then it is killed.
        for request in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.kill(self.pid, request)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
                break
            except subprocess.TimeoutExpired:
                pass
        else:
            self.process.kill()
            self.process.wait()
        wait_gone(self.env, self.window)

    def focus(self):
        xdotool(self.env, "windowfocus", "--sync", self.window)

    def wait_idle(self, timeout=STEP_TIMEOUT):
        return self.watch.wait_idle(self.allowance, timeout)

    def choose_file(self, menu_keys, path):
        """Opens a file dialog and enters path; returns the time at which Return was sent, once the
        program with its dialog has settled."""
        self.focus()
        for keys in menu_keys:
            xdotool(self.env, "key", *keys)
            time.sleep(0.3)
        dialog = wait_window(self.env, "^(Open|Save|Öffnen|Speichern|Open File|Save As)")
        xdotool(self.env, "windowfocus", "--sync", dialog)
        time.sleep(0.5)
        for keys in self.editor.location_keys:
            xdotool(self.env, "key", keys)
            time.sleep(0.3)
        # Pasted rather than typed, as the end-to-end tests do.
        subprocess.run(["xclip", "-selection", "clipboard"], input=path.encode(), env=self.env, check=True)
        xdotool(self.env, "key", "ctrl+a", "ctrl+v")
        time.sleep(0.5)
        # Beside the main window, so that the whole text area stays in sight.
        xdotool(self.env, "windowmove", dialog, str(WINDOW[0] + 200), self.top)
        time.sleep(0.3)
        Watch(self.server, self.pid, self.watch.areas + [geometry(self.env, dialog)]).settle()
        self.known_windows = visible_windows(self.env)
        return self.server.key("Return")

    def question(self):
        """Raises if a window has appeared since the file dialog was answered: an editor that asks
        before it opens a file (a large one, say) is not measured further."""
        # The main window counts as known even when a toolkit names it only once a file is open.
        asked = visible_windows(self.env) - self.known_windows - {self.window}
        if asked:
            title = xdotool(self.env, "getwindowname", asked.pop())
            raise RuntimeError(f"asks in a window of its own: {title}")

    def open(self, path, timeout=STEP_TIMEOUT):
        """Seconds from Return in the open dialog to the text shown and to idle."""
        band = text_band(geometry(self.env, self.window))
        before = self.server.pixels(band)
        pressed = self.choose_file(self.editor.open_keys, path)
        shown = None
        deadline = pressed + timeout
        look = pressed + QUESTION_EVERY
        while shown is None and time.perf_counter() < deadline:
            if changed_cells(before, self.server.pixels(band)) >= SHOWN_CELLS:
                shown = time.perf_counter()
            elif time.perf_counter() >= look:
                self.question()
                look += QUESTION_EVERY
            else:
                time.sleep(SAMPLE)
        if shown is None:
            raise RuntimeError("the text was not shown")
        idle = self.wait_idle(max(1.0, deadline - time.perf_counter()))
        self.question()
        return shown - pressed, max(idle, shown) - pressed

    def go_to_middle(self):
        """Puts the caret in the middle of the text: a jump on the scrollbar, a click into the text."""
        x, y, width, height = geometry(self.env, self.window)
        self.focus()
        xdotool(self.env, "mousemove", str(x + width - 7), str(y + height // 2), "click", self.editor.jump_button)
        time.sleep(0.3)
        xdotool(self.env, "mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        time.sleep(0.3)
        xdotool(self.env, "mousemove", str(x + width // 2), str(y + height - 5))
        self.wait_idle()

    def idle_cpu(self, span):
        start = cpu_seconds(self.pid)
        time.sleep(span)
        return cpu_seconds(self.pid) - start

    def type_keys(self):
        """CPU seconds per key and the lag after the last key, for KEYS keys typed KEY_PAUSE apart."""
        self.focus()
        span = KEYS * KEY_PAUSE
        idle = self.idle_cpu(span)
        start_time = time.perf_counter()
        start_cpu = cpu_seconds(self.pid)
        for index, letter in enumerate(TYPED[:KEYS]):
            if index:
                time.sleep(max(0.0, start_time + index * KEY_PAUSE - time.perf_counter()))
            last = self.server.key(letter)
        idle_at = self.wait_idle()
        used = cpu_seconds(self.pid) - start_cpu
        # The idle share over the span from the first key to idle, and the idle window itself.
        idle_rate = idle / span
        used -= idle_rate * (time.perf_counter() - start_time)
        return max(0.0, used) / KEYS, max(0.0, idle_at - last)

    def keys_until_settled(self, keys, pause=SETTLE_PAUSE, timeout=STEP_TIMEOUT):
        """CPU seconds per key, all of it, from the first of the keys sent pause apart until the
        process has settled after the last, and the seconds from the last key to settled."""
        self.focus()
        settle_after(self.pid, time.perf_counter(), timeout)
        start_time = time.perf_counter()
        start_cpu = cpu_seconds(self.pid)
        for index, key in enumerate(keys):
            if index:
                time.sleep(max(0.0, start_time + index * pause - time.perf_counter()))
            last = self.server.key(key)
        settled, cpu = settle_after(self.pid, last + pause, timeout)
        return (cpu - start_cpu) / len(keys), settled - last

    def save(self, path):
        """Seconds from the save command to the file rewritten and the process idle."""
        before = os.stat(path).st_mtime_ns if os.path.exists(path) else None
        if self.editor.save_keys == [["ctrl+s"]]:
            self.focus()
            self.wait_idle()
            pressed = self.server.key("ctrl+s")
        else:
            pressed = self.choose_file(self.editor.save_keys, path)
        deadline = pressed + STEP_TIMEOUT
        while time.perf_counter() < deadline:
            if os.path.exists(path) and os.stat(path).st_mtime_ns != before:
                break
            time.sleep(SAMPLE)
        else:
            raise RuntimeError("the file was not saved")
        idle = self.wait_idle()
        # The editor writes the file itself, so once it is idle the file must hold still.
        size = os.stat(path).st_size
        time.sleep(IDLE_SPAN)
        if os.stat(path).st_size != size:
            raise RuntimeError("the file still grows after the editor went idle")
        return idle - pressed


def text_band(window):
    """The part of the main window where text lines appear: below menus, tool and header bars,
    above the status bar, left of the scrollbar."""
    x, y, width, height = window
    return x, y + HEADER, width - 20, height - HEADER - FOOTER


FIGURES = ["cpu_per_key", "lag", "cpu_per_key_settled", "settled", "open_shown", "open_idle", "save", "peak",
           "bytes_added"]


def letters(count):
    return [LETTERS[index % len(LETTERS)] for index in range(count)]


def measure(server, editor, path):
    """One run of every figure for one editor and one text, the editor started afresh."""
    copy = os.path.join(server.work, "text.txt")
    saved = copy if editor.save_keys == [["ctrl+s"]] else os.path.join(server.work, "saved.txt")
    shutil.copyfile(path, copy)
    if os.path.exists(saved) and saved != copy:
        os.remove(saved)
    # Nothing of the copy left to write back while the editor is measured.
    os.sync()
    session = Session(server, editor)
    try:
        shown, idle = session.open(copy)
        session.go_to_middle()
        # The letters until settled come first, so that they pay for the first key after the
        # jump as a user does.
        cpu_per_key_settled, settled = session.keys_until_settled(letters(SETTLE_KEYS))
        cpu_per_key, lag = session.type_keys()
        save = session.save(saved)
        peak = peak_memory(session.pid)
    finally:
        session.close()
    # The keys typed, one byte each, if the editor kept the text's encoding and line ends.
    bytes_added = os.path.getsize(saved) - os.path.getsize(path)
    return dict(zip(FIGURES, (cpu_per_key, lag, cpu_per_key_settled, settled, shown, idle, save, peak, bytes_added)))


def editors(program, floor_program, peer_names):
    """Velmora, the floor program and the peers named (all of them for None)."""
    return [velmora(program), floor(floor_program)] + [
        peer for peer in peers() if peer_names is None or peer.name in peer_names]


def measure_into(results, server, editor, size, path):
    """Adds a run of the editor in one text to results; an error ends its runs there."""
    earlier = results.setdefault(editor.name, {}).get(size, {figure: [] for figure in FIGURES})
    if isinstance(earlier, str):
        return
    print(f"  {editor.name}, {size // 1024} KB ...", file=sys.stderr, flush=True)
    try:
        run = measure(server, editor, path)
        results[editor.name][size] = {figure: earlier[figure] + [run[figure]] for figure in FIGURES}
    except STEP_FAILURES as error:
        results[editor.name][size] = str(error)


def measure_all(editors, texts, repetitions):
    """{editor name: {text size: runs or the error that stopped them}} for each editor.

    The editors take turns run by run, so that what the machine does meanwhile (its speed moves
    by half within minutes) weighs on all of them alike. An editor whose runs of a text have
    taken RUN_BUDGET starts no further one there: a peer may need minutes for one large text."""
    results = {}
    server = XServer()
    try:
        for size, path in texts.items():
            spent = {editor.name: 0.0 for editor in editors}
            for _ in range(repetitions):
                for editor in editors:
                    if spent[editor.name] > RUN_BUDGET:
                        continue
                    started = time.monotonic()
                    measure_into(results, server, editor, size, path)
                    spent[editor.name] += time.monotonic() - started
    finally:
        server.close()
    return results
