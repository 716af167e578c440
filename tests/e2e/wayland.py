# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program on one headless Wayland compositor, run by wayland.sh inside a session bus: the
# statistics window opens, and a screenshot of the screen is taken. On weston, which has no
# keyboard, the menu item is chosen over AT-SPI; on sway the keys of wtype's virtual keyboard
# type into the document, reach the character count and are seen on the screen, at the size of
# the screen's scale.
# Usage: wayland.py VELMORA weston|sway SCALE WORK_FOLDER SCREENSHOT.png
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

velmora, compositor, scale, work, screenshot = sys.argv[1:]
scale = int(scale)
session = compositor + ("" if scale == 1 else f" at scale {scale}")
failed = 0


def check(name, condition, detail=""):
    global failed
    failed += not condition
    print(("PASS: " if condition else "FAIL: ") + f"{session}: {name}" + ("" if condition else f" ({detail})"),
          flush=True)


def wait_for(find):
    for _ in range(100):
        while GLib.MainContext.default().iteration(False):
            pass
        found = find()
        if found:
            return found
        time.sleep(0.1)
    return find()


def application():
    return next((app for app in pyatspi.Registry.getDesktop(0) if app and app.name == "velmora"), None)


def named(name, shown=False):
    def find():
        app = application()
        return app and pyatspi.findDescendant(
            app, lambda node: node and node.name == name and (not shown or node.getState().contains(pyatspi.STATE_SHOWING)))
    return find


def edit_control():
    app = application()
    return app and pyatspi.findDescendant(app, lambda node: node and node.name == "Dokumenttext")


def text_of(node):
    return node.queryText().getText(0, -1) if node else None


def take_screenshot(path):
    """The whole screen into path, by the compositor's own way of handing it out."""
    if compositor == "sway":
        return subprocess.run(["grim", path], capture_output=True, text=True)
    before = set(os.listdir(work))
    shot = subprocess.run(["weston-screenshooter"], cwd=work, capture_output=True, text=True)
    new = [name for name in os.listdir(work) if name not in before and name.startswith("wayland-screenshot-")]
    if new:
        os.replace(os.path.join(work, new[0]), path)
    return shot


def changed_area(before, after):
    """How many pixels differ between two screenshots, and the width, height, left and top of where."""
    area = subprocess.run(["convert", before, after, "-compose", "difference", "-composite", "-colorspace", "gray",
                           "-threshold", "20%", "-format", "%[fx:round(mean*w*h)] %@", "info:"],
                          capture_output=True, text=True).stdout
    return tuple(int(number) for number in re.fullmatch(r"(\d+) (\d+)x(\d+)\+(\d+)\+(\d+)", area.strip()).groups())


def wtype(*arguments):
    subprocess.run(["wtype", *arguments], check=True)


def sway_session():
    # A virtual keyboard held for the whole run: the seat has a keyboard before the first key, and
    # no key is lost while the program binds one.
    keyboard = subprocess.Popen(["wtype", "-s", "120000"])
    try:
        edit = wait_for(edit_control)
        time.sleep(1)  # drawn and put on the screen
        empty = os.path.join(work, "empty.png")
        take_screenshot(empty)
        typed = "Hallo Sway äöü"
        wtype(typed)
        check("typed text reaches the document", wait_for(lambda: text_of(edit) == typed), text_of(edit))
        time.sleep(0.5)
        shown = os.path.join(work, "typed.png")
        take_screenshot(shown)
        pixels, width, height, left, top = changed_area(empty, shown)
        # One line high at the top of the text area, with the ink of its letters: far more than
        # the caret, which may have moved too. Sizes are of the screen at scale 1.
        check(f"the screen shows the typed line ({pixels} pixels in {width}x{height} at {left},{top})",
              pixels >= 150 * scale * scale and 60 * scale <= width <= 200 * scale
              and 8 * scale <= height <= 30 * scale and top < 120 * scale)
        wtype("-M", "alt", "a", "-m", "alt")
        time.sleep(0.5)
        wtype("e")
        statistics = wait_for(named("Dok. Daten", shown=True))
        check("the statistics window opens from the keyboard", statistics)
        count = f"Anzahl Zeichen:\t{len(typed)}"
        check("it counts the typed characters", wait_for(named(count)), count)
        subprocess.run(["swaymsg", '[title="^Velmora$"] focus'], capture_output=True, check=True)
        wtype("!")
        count = f"Anzahl Zeichen:\t{len(typed) + 1}"
        check("the count follows a key typed in the main window", wait_for(named(count)), (text_of(edit), count))
    finally:
        keyboard.kill()
        keyboard.wait()


def weston_session():
    item = wait_for(named("Dokument Eigenschaften"))
    if not item:
        raise RuntimeError("no menu item Dokument Eigenschaften over AT-SPI")
    item.queryAction().doAction(0)
    check("the statistics window opens", wait_for(named("Dok. Daten", shown=True)))


editor = subprocess.Popen([velmora], cwd=work,
                          env=dict(os.environ, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
try:
    sway_session() if compositor == "sway" else weston_session()
    time.sleep(1)  # drawn and put on the screen
    shot = take_screenshot(screenshot)
    check("the screen is taken " + shot.stderr.strip(), shot.returncode == 0 and os.path.exists(screenshot))
except Exception as failure:
    check("no error", False, repr(failure))
finally:
    editor.kill()
    editor.wait()
sys.exit(1 if failed else 0)
