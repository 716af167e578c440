#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program in Wayland sessions without any X server, on two headless compositors of its own,
# weston and sway, and on sway once more with its screen at scale 2, on Qt's Wayland platform: what
# wayland.py checks in each, and the screenshot it takes, a PNG of the whole 1024 x 768 screen in
# pixels of the scale.
# Usage: wayland.sh PATH_TO_VELMORA [SCREENSHOT_FOLDER]; exits 77 when a compositor cannot start
# here and nothing else failed.
set -uo pipefail
velmora=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
screenshots=${2:-}
work=$(mktemp -d)
chmod 711 "$work"  # sway's own user reaches its folders inside
compositor_pid=""
stop_compositor() {
  [ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null && wait "$compositor_pid" 2>/dev/null
  compositor_pid=""
}
cleanup() {
  stop_compositor
  rm -rf "$work"
}
trap cleanup EXIT
unset DISPLAY WAYLAND_DISPLAY SWAYSOCK

# Waits for a socket that matches the pattern to appear while the compositor runs, and prints it.
wait_socket() {
  local socket
  for _ in $(seq 100); do
    socket=$(compgen -G "$1" | head -n 1)
    [ -S "$socket" ] && { echo "$socket"; return 0; }
    kill -0 "$compositor_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# --debug lets the screenshot client in; the pixman renderer gives the screen real pixels.
start_weston() {
  export XDG_RUNTIME_DIR=$work/weston WAYLAND_DISPLAY=velmora-test
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$WAYLAND_DISPLAY" \
    --idle-time=0 --no-config --debug --log="$work/weston.log" &
  compositor_pid=$!
  wait_socket "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" >/dev/null || { cat "$work/weston.log"; return 1; }
}

# sway SCALE: sway refuses to run as root, so there it runs as nobody, in a runtime folder of that
# user's, and the program reaches its socket by path.
start_sway() {
  local runtime=$work/$session-runtime as=() socket
  mkdir -m 700 "$runtime"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$runtime"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  printf 'xwayland disable\noutput HEADLESS-1 resolution %dx%d scale %d\n' $((1024 * $1)) $((768 * $1)) "$1" \
    >"$work/$session.config"
  chmod 644 "$work/$session.config"
  env -u WAYLAND_DISPLAY -u SWAYSOCK XDG_RUNTIME_DIR="$runtime" HOME="$runtime" WLR_BACKENDS=headless \
    WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman "${as[@]}" sway -c "$work/$session.config" >"$work/$session.log" 2>&1 &
  compositor_pid=$!
  socket=$(wait_socket "$runtime/wayland-*[0-9]") || { cat "$work/$session.log"; return 1; }
  SWAYSOCK=$(wait_socket "$runtime/sway-ipc.*.sock") || { cat "$work/$session.log"; return 1; }
  export WAYLAND_DISPLAY=$socket SWAYSOCK XDG_RUNTIME_DIR=$work/$session
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

status=0
skipped=0
for session in "weston 1" "sway 1" "sway 2"; do
  read -r compositor scale <<<"$session"
  session=$compositor$([ "$scale" -eq 1 ] || echo "-scale-$scale")
  if ! "start_$compositor" "$scale"; then
    echo "SKIP: $session: $compositor did not start"
    stop_compositor
    skipped=1
    continue
  fi
  env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS dbus-run-session -- /usr/bin/python3 "$here/wayland.py" \
    "$velmora" "$compositor" "$scale" "$XDG_RUNTIME_DIR" "$work/$session.png" || status=1
  size=$(identify -format '%m %wx%h' "$work/$session.png" 2>/dev/null)
  expected="PNG $((1024 * scale))x$((768 * scale))"
  check_name="$session: the screenshot is a PNG of the whole screen ($expected)"
  if [ "$size" = "$expected" ]; then echo "PASS: $check_name"; else echo "FAIL: $check_name (${size:-no file})"; status=1; fi
  [ -n "$screenshots" ] && cp "$work/$session.png" "$screenshots/" 2>/dev/null
  stop_compositor
done
[ "$status" -eq 0 ] && [ "$skipped" -eq 1 ] && exit 77
exit "$status"
