#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by clean-system.sh inside the fresh root, as root, after the program has run: purges the
# package and lists what is left of it, in the system and in the user's home.
dpkg-query -W -f='Before the purge: ${Package} ${Version} ${db:Status-Abbrev}\n' velmora
apt-get purge -y -qq velmora
echo "Left after the purge:"
dpkg-query -W -f='  package state: ${db:Status-Abbrev}\n' velmora 2>&1
echo "  files named velmora outside /proc, /sys and /tmp:"
find / -xdev \( -path /proc -o -path /sys -o -path /tmp \) -prune -o -iname '*velmora*' -print | sed 's/^/    /'
echo "  the user's home:"
find /home/anna -mindepth 1 | sed 's/^/    /'
echo "  packages pulled in for it, now unneeded (apt-get autoremove would remove):"
apt-get autoremove --dry-run | sed -n 's/^Remv \([^ ]*\).*/\1/p' | tr '\n' ' ' | fold -s -w 90 | sed 's/^/    /'
echo
