#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's windows as a screen reader sees them: an AT-SPI walk (accessibility.py) on an X
# server of its own, inside a session bus of its own that starts the accessibility bus.
# Usage: accessibility.sh PATH_TO_VELMORA
set -uo pipefail
source "$(dirname "$0")/lib.sh"
env -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS \
  dbus-run-session -- /usr/bin/python3 "$here/accessibility.py" "$velmora" "$work"
