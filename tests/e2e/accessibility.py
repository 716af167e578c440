# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The windows as a screen reader sees them over AT-SPI: the edit control's name and its context
# menu's language, the statistics window's counts and their change events, the About box's role,
# texts, picture and link, the help menu's name, and the link opened from the keyboard. Run by
# accessibility.sh inside a session bus, on its X server.
# Usage: accessibility.py VELMORA WORK_FOLDER
import os
import subprocess
import sys
import time
import traceback

import pyatspi
from gi.repository import GLib

velmora, work = sys.argv[1], sys.argv[2]
results = []


def check(name, condition, detail=""):
    results.append(bool(condition))
    print(("PASS: " if condition else "FAIL: ") + name + ("" if condition else f" ({detail})"), flush=True)


def wait_for(find, seconds=10):
    """Calls find until it returns something true, letting AT-SPI events in; returns its last answer."""
    end = time.monotonic() + seconds
    while True:
        while GLib.MainContext.default().iteration(False):
            pass
        found = find()
        if found or time.monotonic() > end:
            return found
        time.sleep(0.1)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def application():
    return next((app for app in pyatspi.Registry.getDesktop(0) if app and app.name == "velmora"), None)


def window(role, name):
    app = application()
    return app and next((w for w in app if w and w.getRole() == role and w.name == name
                         and w.getState().contains(pyatspi.STATE_SHOWING)), None)


def text_of(node):
    return node.queryText().getText(0, -1)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


# A stand-in for the desktop's opener, first in PATH: it writes down what it is handed.
opened = os.path.join(work, "opened")
opener = os.path.join(work, "opener")
os.makedirs(opener, exist_ok=True)
with open(os.path.join(opener, "xdg-open"), "w") as script:
    script.write(f"#!/bin/sh\nprintf '%s' \"$*\" > '{opened}'\n")
os.chmod(os.path.join(opener, "xdg-open"), 0o755)
# A German session: the toolkit's own texts (the file dialog's buttons) come in German too.
environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", PATH=opener + ":" + os.environ["PATH"],
                   LANG="de_DE.UTF-8", LANGUAGE="de")
environment.pop("LC_ALL", None)
environment.pop("LC_MESSAGES", None)
editor = subprocess.Popen([velmora], cwd=work, env=environment)

try:
    main = wait_for(lambda: window(pyatspi.ROLE_FRAME, "Velmora"))
    check("the editor's window is seen over AT-SPI", main)
    main_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmora$"],
                             capture_output=True, text=True).stdout.split()[0]

    # The statistics window: its labels are labels with the counts as name and text.
    if not window(pyatspi.ROLE_FRAME, "Dok. Daten"):
        xdotool("windowfocus", "--sync", main_id, "key", "alt+a", "e")
    statistics = wait_for(lambda: window(pyatspi.ROLE_FRAME, "Dok. Daten"))
    check("the statistics window is seen", statistics)
    labels = [node for node in descendants(statistics) if node.getRole() == pyatspi.ROLE_LABEL]
    check("the statistics window holds two labels", len(labels) == 2, [n.name for n in labels])

    changes = []
    pyatspi.Registry.registerEventListener(lambda event: changes.append(event.source.name),
                                           "object:property-change:accessible-name")
    xdotool("windowfocus", "--sync", main_id, "type", "--delay", "30", "Hallo Welt")
    expected = ["Anzahl Zeichen:\t10", "Anzahl Wörter:\t2"]
    wait_for(lambda: all(name in changes for name in expected))
    for label, caption in zip(labels, expected):
        check(f"a name change event tells {caption!r}", caption in changes, changes[-4:])
        check(f"the label's name is {caption!r}", label.name == caption, label.name)
        check(f"the label's text is {caption!r}", text_of(label) == caption, text_of(label))

    # The edit control is named after its role in the window.
    edit = next((node for node in descendants(main) if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)),
                None)
    check("the edit control is named Dokumenttext", edit and edit.name == "Dokumenttext",
          edit and (edit.name, edit.getRoleName()))

    # Its context menu speaks the session's language, as the rest of the window does. A popup menu
    # is no child of the application: a screen reader meets it through the item that takes the
    # focus.
    focused_items = []
    pyatspi.Registry.registerEventListener(
        lambda event: event.detail1 and event.source.getRole() == pyatspi.ROLE_MENU_ITEM
        and focused_items.append(event.source), "object:state-changed:focused")
    xdotool("mousemove", "--window", main_id, "200", "200", "click", "3")
    time.sleep(0.5)
    xdotool("key", "Down")
    wait_for(lambda: focused_items)
    popup = focused_items[-1].parent if focused_items else None
    captions = [node.name for node in popup if node and node.getRole() == pyatspi.ROLE_MENU_ITEM] if popup else []
    check("the edit control's context menu is German",
          {"Rückgängig", "Ausschneiden", "Kopieren", "Einfügen"} <= set(captions), captions)
    check("no caption of the context menu is English",
          captions and not {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"} & set(captions), captions)
    xdotool("key", "Escape")

    # The help menu has a name that can be spoken: the menu bar's items are the menus.
    bar = next(node for node in descendants(main) if node.getRole() == pyatspi.ROLE_MENU_BAR)
    menus = [node.name for node in bar]
    check("the menus are Datei, Ansicht, Hilfe", menus == ["Datei", "Ansicht", "Hilfe"], menus)

    # The About box: a dialog whose texts are all labels, and a link that names its address.
    xdotool("windowfocus", "--sync", main_id, "key", "alt+question")
    time.sleep(0.3)
    xdotool("key", "a")
    about = wait_for(lambda: window(pyatspi.ROLE_DIALOG, "About"))
    check("the About box is a dialog called About", about,
          [(w.name, w.getRoleName()) for w in application()])
    texts = [text_of(node) for node in descendants(about) if node.getRole() == pyatspi.ROLE_LABEL]
    check("the About box's name and version are labels", texts[:2] == ["Velmora", "Version 1.0"], texts)
    check("the About box's description is a label", len(texts) == 3 and "Document/View" in texts[2], texts)
    pictures = [(node.name, node.getRoleName()) for node in descendants(about) if node.getRole() == pyatspi.ROLE_IMAGE]
    check("the About box's picture is an image named by what it shows",
          pictures == [("Eine Textseite und ein Fenster mit einem Balkendiagramm", "image")], pictures)
    link = next((node for node in descendants(about) if node.getRole() == pyatspi.ROLE_LINK), None)
    check("the About box has a link", link)
    address = link.name
    check("the link is named by its address", address.startswith("file:///") and address.endswith("index.html"),
          address)
    check("the link's description is its address", link.description == address, link.description)
    ok = next(node for node in descendants(about) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    check("the OK button has the focus when the box opens", wait_for(lambda: focused(ok)))

    # Tab reaches the link; Space and Enter on it open its address and keep the box open.
    xdotool("key", "Tab")
    check("Tab moves the focus to the link", wait_for(lambda: focused(link)))
    for key in ["space", "Return"]:
        if os.path.exists(opened):
            os.remove(opened)
        xdotool("key", key)
        wait_for(lambda: os.path.exists(opened) and os.path.getsize(opened) > 0, 5)
        handed = open(opened).read() if os.path.exists(opened) else "(nothing)"
        check(f"{key} on the link opens its address", handed == address, handed)
        check(f"the About box stays open after {key}", window(pyatspi.ROLE_DIALOG, "About"))
    xdotool("key", "Tab")
    check("Tab moves the focus back to OK", wait_for(lambda: focused(ok)))
    xdotool("key", "Return")
    check("Enter on OK closes the box", wait_for(lambda: not window(pyatspi.ROLE_DIALOG, "About")))

    # The open dialog's buttons are the toolkit's, in the session's language.
    # A slow build (the sanitizers) may open the menu after the letter has gone: then once more.
    dialog = None
    for attempt in range(3):
        xdotool("windowfocus", "--sync", main_id, "key", "alt+d")
        time.sleep(0.3 * (attempt + 1))
        xdotool("key", "f")
        dialog = wait_for(lambda: next((w for w in application() or [] if w and w.getRole() == pyatspi.ROLE_DIALOG
                                        and w.getState().contains(pyatspi.STATE_SHOWING)), None))
        if dialog:
            break
        xdotool("key", "Escape")
    check("the open dialog opens", dialog)

    def button_names():
        return [node.name for node in descendants(dialog) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]

    # The dialog's widgets come to the screen reader one by one while it is built.
    if dialog:
        wait_for(lambda: {"Öffnen", "Abbrechen"} <= set(button_names()))
    buttons = button_names() if dialog else []
    for button in ["Öffnen", "Abbrechen"]:
        check(f"the open dialog has a button {button}", button in buttons, buttons)
    xdotool("key", "Escape")
except Exception as failure:  # a missing window or node is a failure of this run, not a crash
    traceback.print_exc()
    check("the walk went through", False, repr(failure))
finally:
    editor.kill()
    editor.wait()

print(f"{results.count(True)} passed, {results.count(False)} failed")
sys.exit(0 if results and all(results) else 1)
