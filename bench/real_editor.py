"""Measures editors as a user drives them: the real program on an X server of its own (Xvfb), real
key events from xdotool, CPU time and memory read from /proc.

Definitions, the same for every editor:
- CPU per keystroke: the process's CPU time (all its threads, /proc/PID/task/*/schedstat) from just
  before the first of KEYS keys typed into the middle of the text until it is idle after the last,
  minus what the same process uses when idle over the same span, divided by KEYS.
- Idle: the first moment after which the process uses less than IDLE_CPU of CPU time in the next
  IDLE_SPAN of wall time (sampled every SAMPLE seconds).
- Lag: the time from the last key sent until idle.
- Keys, Return and Ctrl+S are XTEST events sent from this process, so their moment is exact.
- Open to shown: from the Return in the open dialog (moved beside the main window) until text is
  drawn: the text area differs from what it showed before in at least SHOWN_CELLS cells of
  CELL_ROWS by CELL_WIDTH pixels; a blinking caret changes far fewer.
- Open to idle: from the same Return until idle.
- Save: from the Return in the save dialog (or Ctrl+S) until the file has been rewritten and the
  process is idle.
- Peak memory: VmHWM of the process after opening, typing and saving."""

import ctypes
import datetime
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

KEYS = 20
KEY_PAUSE = 0.1
SAMPLE = 0.005
IDLE_SPAN = 0.2
IDLE_CPU = 0.001
SHOWN_CELLS = 40
CELL_ROWS = 8
CELL_WIDTH = 100
HEADER = 80
FOOTER = 40
WINDOW = (900, 640)
STEP_TIMEOUT = 120
TYPED = "abcdefghijklmnopqrst"
# Without peers, a key in a text this small is what a key in a large one is judged against.
REFERENCE_SIZE = 100 * 1024
RUN_BUDGET = 90


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class XServer:
    """An Xvfb of its own and a connection to it that reads pixels of the screen."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="velmora-real-")
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "2400x1200x24",
                                         "-nolisten", "tcp", "-noreset"], pass_fds=[write],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.display = ":" + pipe.readline().strip()
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XGetImage.restype = ctypes.POINTER(XImage)
        self.xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.xtest.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.connection = self.xlib.XOpenDisplay(self.display.encode())
        if not self.connection:
            raise RuntimeError(f"cannot connect to the X server {self.display}")
        self.root = self.xlib.XDefaultRootWindow(self.connection)

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.work, ignore_errors=True)

    def env(self, settings):
        home = os.path.join(self.work, "home")
        shutil.rmtree(home, ignore_errors=True)
        folders = {name: os.path.join(home, name) for name in ("config", "data", "cache", "runtime")}
        for folder in folders.values():
            os.makedirs(folder, mode=0o700)
        keyfile = os.path.join(folders["config"], "glib-2.0", "settings", "keyfile")
        os.makedirs(os.path.dirname(keyfile))
        with open(keyfile, "w") as file:
            file.write(settings)
        # A fresh home for every editor, so none restores a session or recent files of a former run;
        # settings of its own; real scrollbars instead of overlay indicators.
        return dict(os.environ, DISPLAY=self.display, HOME=home, XDG_CONFIG_HOME=folders["config"],
                    XDG_DATA_HOME=folders["data"], XDG_CACHE_HOME=folders["cache"],
                    XDG_RUNTIME_DIR=folders["runtime"], GSETTINGS_BACKEND="keyfile",
                    GTK_OVERLAY_SCROLLING="0", NO_AT_BRIDGE="1")

    def key(self, combination):
        """Presses and releases a key such as "a", "Return" or "ctrl+s" for the focused window and
        returns the moment the events went to the server. These are the XTEST events xdotool sends,
        sent from here so that the moment is known to the microsecond, not only after xdotool's start
        and exit."""
        names = ["Control_L" if name == "ctrl" else name for name in combination.split("+")]
        codes = [self.xlib.XKeysymToKeycode(self.connection, self.xlib.XStringToKeysym(name.encode()))
                 for name in names]
        if not all(codes):
            raise RuntimeError(f"no key code for {combination}")
        for code in codes:
            self.xtest.XTestFakeKeyEvent(self.connection, code, 1, 0)
        for code in reversed(codes):
            self.xtest.XTestFakeKeyEvent(self.connection, code, 0, 0)
        self.xlib.XSync(self.connection, 0)
        return time.perf_counter()

    def pixels(self, area):
        """The screen's pixels inside area (x, y, width, height) as rows of bytes."""
        x, y, width, height = area
        image = self.xlib.XGetImage(self.connection, self.root, x, y, width, height, ~0 & 0xFFFFFFFF, 2)
        if not image:
            raise RuntimeError("cannot read the screen")
        line = image.contents.bytes_per_line
        data = ctypes.string_at(image.contents.data, line * height)
        step = image.contents.bits_per_pixel // 8
        image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
        return [data[row * line:row * line + width * step] for row in range(height)], step


def changed_cells(before, after):
    """How many cells of CELL_ROWS rows by CELL_WIDTH pixels differ between two captures."""
    rows, step = before
    rows_after, _ = after
    width = CELL_WIDTH * step
    count = 0
    for top in range(0, len(rows), CELL_ROWS):
        block = rows[top:top + CELL_ROWS]
        block_after = rows_after[top:top + CELL_ROWS]
        for left in range(0, len(rows[0]), width):
            if any(a[left:left + width] != b[left:left + width] for a, b in zip(block, block_after)):
                count += 1
    return count


def xdotool(env, *arguments):
    return subprocess.run(["xdotool", *arguments], env=env, check=True, capture_output=True,
                          text=True).stdout.strip()


def wait_window(env, pattern, timeout=STEP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[-1]
        time.sleep(0.05)
    raise RuntimeError(f"no window {pattern!r} appeared")


def window_pid(env, window):
    """The process of a window; a toolkit may set it a moment after the window is shown."""
    for _ in range(100):
        found = subprocess.run(["xdotool", "getwindowpid", window], env=env, capture_output=True, text=True)
        if found.returncode == 0:
            return int(found.stdout)
        time.sleep(0.1)
    raise RuntimeError("the editor's window names no process")


def geometry(env, window):
    values = dict(line.split("=") for line in xdotool(env, "getwindowgeometry", "--shell", window).splitlines())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def cpu_seconds(pid):
    """CPU time of all threads of the process, in seconds, with nanosecond resolution."""
    total = 0
    tasks = f"/proc/{pid}/task"
    for task in os.listdir(tasks):
        try:
            with open(f"{tasks}/{task}/schedstat") as file:
                total += int(file.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def peak_memory(pid):
    with open(f"/proc/{pid}/status") as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmHWM")


def wait_idle(pid, timeout=STEP_TIMEOUT):
    """Samples the process's CPU time and returns the wall time at which it went idle."""
    samples = [(time.perf_counter(), cpu_seconds(pid))]
    deadline = samples[0][0] + timeout
    start = 0
    while samples[-1][0] < deadline:
        time.sleep(SAMPLE)
        samples.append((time.perf_counter(), cpu_seconds(pid)))
        while samples[-1][0] - samples[start][0] >= IDLE_SPAN:
            if samples[-1][1] - samples[start][1] < IDLE_CPU:
                return samples[start][0]
            start += 1
    raise RuntimeError("the editor did not go idle")


class Editor:
    """One editor: how to start it, open and save a file in it, and reach the middle of its text."""

    def __init__(self, name, command, title, open_keys, location_keys, save_keys, statistics_keys,
                 jump_button, settings=""):
        self.name = name
        self.settings = settings
        self.command = command
        self.title = title
        self.open_keys = open_keys
        self.location_keys = location_keys
        self.save_keys = save_keys
        self.statistics_keys = statistics_keys
        self.jump_button = jump_button


# Every editor gets a session bus of its own, which ends with it; without one, a program may
# start a bus that outlives it.
SESSION_BUS = ["dbus-run-session", "--"]


def velmora(program):
    # Qt jumps to a spot on the scrollbar's track with the middle button.
    return Editor("Velmora", SESSION_BUS + [program], "^Velmora$", [["alt+d"], ["f"]], [], [["alt+d"], ["u"]],
                  [["alt+a"], ["e"]], "2")


def peers():
    # GTK's file chooser takes a typed path after Ctrl+L; GTK jumps to a spot on the scrollbar's
    # track with the left button.
    # Both are told that a file which is not UTF-8 is Windows-1252, as the test texts are; without
    # that, one guesses another Latin encoding and the other asks in a dialog.
    return [Editor("gedit", SESSION_BUS + ["gedit", "--standalone"], " - gedit$", [["ctrl+o"]], ["ctrl+l"],
                   [["ctrl+s"]], [], "1",
                   "[org/gnome/gedit/preferences/encodings]\ncandidate-encodings=['UTF-8', 'WINDOWS-1252']\n"),
            Editor("Mousepad", SESSION_BUS + ["mousepad", "--disable-server"], " - Mousepad$", [["ctrl+o"]],
                   ["ctrl+l"], [["ctrl+s"]], [], "1",
                   "[org/xfce/mousepad/preferences/file]\ndefault-encoding='WINDOWS-1252'\n")]


class Session:
    """One run of an editor on the X server: started, window placed, ready for keys."""

    def __init__(self, server, editor):
        self.server = server
        self.editor = editor
        self.env = server.env(editor.settings)
        self.process = subprocess.Popen(editor.command, env=self.env, cwd=server.work,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.window = wait_window(self.env, editor.title)
            self.pid = window_pid(self.env, self.window)
        except RuntimeError:
            self.process.kill()
            self.process.wait()
            raise
        # The same size and place for every editor, so each paints the same area.
        xdotool(self.env, "windowmove", self.window, "0", "0")
        xdotool(self.env, "windowsize", self.window, str(WINDOW[0]), str(WINDOW[1]))
        time.sleep(0.5)
        self.focus()
        for keys in editor.statistics_keys:
            xdotool(self.env, "key", *keys)
            time.sleep(0.3)
        if editor.statistics_keys:
            # Out of the way of the text, the scrollbar and the dialogs.
            statistics_window = wait_window(self.env, r"^Dok\. Daten$")
            xdotool(self.env, "windowmove", statistics_window, str(WINDOW[0] + 20), "0")
        wait_idle(self.pid)

    def close(self):
        # The editor first: a session bus started for it ends with it.
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def focus(self):
        xdotool(self.env, "windowfocus", "--sync", self.window)

    def choose_file(self, menu_keys, path):
        """Opens a file dialog and enters path; returns the time at which Return was sent."""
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
        xdotool(self.env, "windowmove", dialog, str(WINDOW[0] + 200), "0")
        time.sleep(0.3)
        wait_idle(self.pid)
        return self.server.key("Return")

    def open(self, path):
        """Seconds from Return in the open dialog to the text shown and to idle."""
        band = text_band(geometry(self.env, self.window))
        before = self.server.pixels(band)
        pressed = self.choose_file(self.editor.open_keys, path)
        shown = None
        deadline = pressed + STEP_TIMEOUT
        while shown is None and time.perf_counter() < deadline:
            if changed_cells(before, self.server.pixels(band)) >= SHOWN_CELLS:
                shown = time.perf_counter()
            else:
                time.sleep(SAMPLE)
        if shown is None:
            raise RuntimeError("the text was not shown")
        idle = wait_idle(self.pid)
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
        wait_idle(self.pid)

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
        idle_at = wait_idle(self.pid)
        used = cpu_seconds(self.pid) - start_cpu
        # The idle share over the span from the first key to idle, and the idle window itself.
        idle_rate = idle / span
        used -= idle_rate * (time.perf_counter() - start_time)
        return max(0.0, used) / KEYS, max(0.0, idle_at - last)

    def save(self, path):
        """Seconds from the save command to the file rewritten and the process idle."""
        before = os.stat(path).st_mtime_ns if os.path.exists(path) else None
        if self.editor.save_keys == [["ctrl+s"]]:
            self.focus()
            wait_idle(self.pid)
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
        idle = wait_idle(self.pid)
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


FIGURES = ["cpu_per_key", "lag", "open_shown", "open_idle", "save", "peak"]


def measure(server, editor, path, repetitions):
    """The runs of every figure for one editor and one text; each run starts the editor afresh.
    No further run starts once RUN_BUDGET is spent: a peer may need minutes for one large text."""
    runs = {figure: [] for figure in FIGURES}
    copy = os.path.join(server.work, "text.txt")
    saved = copy if editor.save_keys == [["ctrl+s"]] else os.path.join(server.work, "saved.txt")
    started = time.monotonic()
    for run in range(repetitions):
        if run and time.monotonic() - started > RUN_BUDGET:
            break
        shutil.copyfile(path, copy)
        if os.path.exists(saved) and saved != copy:
            os.remove(saved)
        # Nothing of the copy left to write back while the editor is measured.
        os.sync()
        session = Session(server, editor)
        try:
            shown, idle = session.open(copy)
            session.go_to_middle()
            cpu_per_key, lag = session.type_keys()
            save = session.save(saved)
            peak = peak_memory(session.pid)
        finally:
            session.close()
        for figure, value in zip(FIGURES, (cpu_per_key, lag, shown, idle, save, peak)):
            runs[figure].append(value)
    return runs


def measure_all(program, texts, with_peers, repetitions):
    """{editor name: {text size: runs or the error that stopped them}} for Velmora and, when asked,
    its peers."""
    editors = [velmora(program)] + (peers() if with_peers else [])
    results = {}
    server = XServer()
    try:
        for editor in editors:
            for size, path in texts.items():
                print(f"  {editor.name}, {size // 1024} KB ...", file=sys.stderr, flush=True)
                results.setdefault(editor.name, {})
                try:
                    results[editor.name][size] = measure(server, editor, path, repetitions)
                except (RuntimeError, subprocess.CalledProcessError, OSError) as error:
                    results[editor.name][size] = str(error)
    finally:
        server.close()
    return results


def milliseconds(seconds):
    return f"{seconds * 1e3:.1f} ms" if seconds < 10 else f"{seconds:.1f} s"


def megabytes(size):
    return f"{size / 2**20:.0f} MB"


def summary(runs, show, repetitions):
    """The median, and the lowest and highest run, so that the spread shows."""
    if isinstance(runs, str):
        return None, f"failed: {runs}"
    median = statistics.median(runs)
    if len(runs) == 1:
        return median, f"{show(median)} (1 run)"
    spread = f"{show(min(runs))}–{show(max(runs))}"
    return median, f"{show(median)} ({spread}{'' if len(runs) == repetitions else f', {len(runs)} runs'})"


def size_name(size):
    return f"{size // 2**20} MB" if size >= 2**20 else f"{size // 1024} KB"


def cheap_reference(results, dd_times, figure, size, show):
    """What the figure is judged against when no peer was measured."""
    if figure in ("cpu_per_key", "lag"):
        runs = results["Velmora"].get(REFERENCE_SIZE)
        median = None if runs is None or isinstance(runs, str) else statistics.median(runs[figure])
        return f"Velmora, {size_name(REFERENCE_SIZE)}: {'failed' if median is None else show(median)}", median
    if figure in ("open_shown", "open_idle"):
        return f"dd read: {show(dd_times[size]['read'])}", dd_times[size]["read"]
    if figure == "save":
        return f"dd conv=fsync: {show(dd_times[size]['write'])}", dd_times[size]["write"]
    return f"file: {megabytes(size)}", size


def rows(results, sizes, dd_times, repetitions):
    """Table rows: figure, one cell per editor, reference, ratio of Velmora to it, goal, met.

    The reference is the better peer when peers were measured, otherwise something cheap measured
    in the same run (cheap_reference)."""
    names = list(results)
    peer_names = names[1:]
    largest = max(sizes)
    plan = [(f"CPU per keystroke, {size_name(size)}", "cpu_per_key", size, milliseconds,
             ("≤ 2 ms", lambda value, size: value <= 0.002)) for size in sizes]
    plan += [(f"Lag after the last key, {size_name(size)}", "lag", size, milliseconds,
              ("≤ 50 ms", lambda value, size: value <= 0.05)) for size in sizes]
    plan += [(f"Open to text shown, {size_name(size)}", "open_shown", size, milliseconds,
              ("≤ 0.5 s", lambda value, size: value <= 0.5) if size == largest else None) for size in sizes]
    plan += [(f"Open to idle, {size_name(size)}", "open_idle", size, milliseconds, None) for size in sizes]
    plan += [(f"Save to idle, {size_name(size)}", "save", size, milliseconds, None) for size in sizes]
    plan += [(f"Peak memory, {size_name(size)}", "peak", size, megabytes,
              ("≤ 2.5× file", lambda value, size: value <= 2.5 * size) if size == largest else None)
             for size in sizes]
    for label, figure, size, show, goal in plan:
        medians = {}
        cells = []
        for name in names:
            median, cell = summary(results[name][size][figure] if isinstance(results[name][size], dict)
                                   else results[name][size], show, repetitions)
            medians[name] = median
            cells.append(cell)
        own = medians[names[0]]
        if peer_names:
            measured = {name: medians[name] for name in peer_names if medians[name] is not None}
            best = min(measured, key=measured.get) if measured else None
            reference = (f"{best}: {show(measured[best])}", measured[best]) if best else ("none", None)
        else:
            reference = cheap_reference(results, dd_times, figure, size, show)
        ratio = own / reference[1] if own is not None and reference[1] else None
        met = goal[1](own, size) if goal and own is not None else None
        yield label, cells, reference[0], ratio, goal[0] if goal else "", met


def print_table(table, names, repetitions, with_peers):
    print(f"The real program on Xvfb, keys from xdotool, {datetime.date.today().isoformat()}: medians "
          f"of {repetitions} runs (lowest–highest), {KEYS} keys {KEY_PAUSE * 1e3:.0f} ms apart, "
          f"statistics window shown in Velmora")
    print()
    reference = "Better peer" if with_peers else "Reference"
    print(f"| Figure | {' | '.join(names)} | {reference} | Ratio | Goal | Met |")
    print("|---" * (len(names) + 5) + "|")
    for label, cells, reference_cell, ratio, goal, met in table:
        shown_ratio = "" if ratio is None else f"{ratio:.2f}×"
        verdict = "" if met is None else ("yes" if met else "NO")
        print(f"| {label} | {' | '.join(cells)} | {reference_cell} | {shown_ratio} | {goal} | {verdict} |")
