# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The X side of the real-program benchmark: an Xvfb of its own, key events, screen captures, windows.

import ctypes
import os
import shutil
import subprocess
import tempfile
import time

STEP_TIMEOUT = 300  # a peer may take minutes for a large text on a busy machine
CELL_ROWS = 8
CELL_WIDTH = 100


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
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "2400x1600x24",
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

    def env(self, settings, row):
        """The environment of one editor's run in a row of the screen; settings maps files under its
        configuration folder to their text."""
        home = os.path.join(self.work, f"home-{row}")
        shutil.rmtree(home, ignore_errors=True)
        folders = {name: os.path.join(home, name) for name in ("config", "data", "cache", "runtime", "tmp")}
        for folder in folders.values():
            # exist_ok: a helper the last editor started may still be writing its cache.
            os.makedirs(folder, mode=0o700, exist_ok=True)
        for name, text in settings.items():
            path = os.path.join(folders["config"], name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as file:
                file.write(text)
        # A fresh home for every editor, so none restores a session or recent files of a former run;
        # settings of its own; a temporary folder of its own, so that an editor which keeps to one
        # instance through a lock there starts a second one beside the first; real scrollbars
        # instead of overlay indicators.
        return dict(os.environ, DISPLAY=self.display, HOME=home, XDG_CONFIG_HOME=folders["config"],
                    XDG_DATA_HOME=folders["data"], XDG_CACHE_HOME=folders["cache"],
                    XDG_RUNTIME_DIR=folders["runtime"], TMPDIR=folders["tmp"], GSETTINGS_BACKEND="keyfile",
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


def matching_windows(env, pattern, search="--name"):
    """The visible windows whose title (or, with search="--classname", whose class name) matches
    the pattern, in xdotool's order, which lists the newest last."""
    return subprocess.run(["xdotool", "search", "--onlyvisible", search, pattern], env=env,
                          capture_output=True, text=True).stdout.split()


def wait_window(env, pattern, timeout=STEP_TIMEOUT, search="--name", known=()):
    """The newest visible window that matches the pattern (see matching_windows) and is not one
    of the known windows."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = [window for window in matching_windows(env, pattern, search) if window not in known]
        if found:
            return found[-1]
        time.sleep(0.05)
    raise RuntimeError(f"no window {pattern!r} appeared")


def wait_gone(env, window, timeout=STEP_TIMEOUT):
    """Waits until the window no longer exists; a server takes a client's windows away a moment
    after the client has ended."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if subprocess.run(["xdotool", "getwindowgeometry", window], env=env, capture_output=True).returncode:
            return
        time.sleep(0.05)
    raise RuntimeError(f"the window {window} stayed after its program ended")


def visible_windows(env):
    """The ids of the visible windows that have a title."""
    return set(subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env, capture_output=True,
                              text=True).stdout.split())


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
