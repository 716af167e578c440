#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in a Wayland session without any X server: a headless compositor of its own, the
# program on Qt's Wayland platform, the statistics window opened through its menu item (over
# AT-SPI, since a headless compositor has no keyboard), and a screenshot of the screen.
# Usage: wayland.sh PATH_TO_VELMORA [SCREENSHOT.png]; exits 77 when no compositor can start here.
set -uo pipefail
velmora=$(realpath "$1")
screenshot=${2:-}
work=$(mktemp -d)
chmod 700 "$work"
compositor_pid=""
cleanup() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work WAYLAND_DISPLAY=velmora-test
unset DISPLAY

# --debug lets the screenshot client in; the pixman renderer gives the screen real pixels.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$WAYLAND_DISPLAY" \
  --idle-time=0 --no-config --debug --log="$work/weston.log" &
compositor_pid=$!
for _ in $(seq 100); do [ -S "$work/$WAYLAND_DISPLAY" ] && break; sleep 0.1; done
if [ ! -S "$work/$WAYLAND_DISPLAY" ]; then
  echo "SKIP: the compositor did not start"; cat "$work/weston.log"; exit 77
fi

env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS dbus-run-session -- /usr/bin/python3 - "$velmora" "$work" <<'PY'
import os, subprocess, sys, time
import pyatspi
from gi.repository import GLib

velmora, work = sys.argv[1:]
editor = subprocess.Popen([velmora], cwd=work,
                          env=dict(os.environ, QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))


def wait_for(find):
    for _ in range(100):
        while GLib.MainContext.default().iteration(False):
            pass
        found = find()
        if found:
            return found
        time.sleep(0.1)
    return None


def named(name, shown=False):
    def find():
        app = next((a for a in pyatspi.Registry.getDesktop(0) if a and a.name == "velmora"), None)
        return app and pyatspi.findDescendant(
            app, lambda node: node and node.name == name and (not shown or node.getState().contains(pyatspi.STATE_SHOWING)))
    return find


failed = 0
try:
    item = wait_for(named("Dokument Eigenschaften"))
    if not item:
        raise RuntimeError("no menu item Dokument Eigenschaften over AT-SPI")
    item.queryAction().doAction(0)
    statistics = wait_for(named("Dok. Daten", shown=True))
    print(("PASS" if statistics else "FAIL") + ": the statistics window opens on Wayland", flush=True)
    failed += not statistics
    time.sleep(1)  # drawn and put on the screen
    shot = subprocess.run(["weston-screenshooter"], cwd=work, capture_output=True, text=True)
    print(("PASS" if shot.returncode == 0 else "FAIL") + ": weston-screenshooter takes the screen " + shot.stderr,
          flush=True)
    failed += shot.returncode != 0
except Exception as failure:
    print(f"FAIL: {failure!r}")
    failed += 1
finally:
    editor.kill()
    editor.wait()
sys.exit(1 if failed else 0)
PY
status=$?
picture=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -n 1)
size=$( [ -n "$picture" ] && identify -format '%m %wx%h' "$picture")
check_name="the screenshot is a PNG of the whole 1024 x 768 screen"
if [ "$size" = "PNG 1024x768" ]; then echo "PASS: $check_name"; else echo "FAIL: $check_name (${size:-no file})"; status=1; fi
[ -n "$screenshot" ] && [ -n "$picture" ] && cp "$picture" "$screenshot"
exit "$status"
