#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# check-include-order.sh ROOT: inside the core and the platform every include points down, so the
# units (a header with its source; platform/internal/ counts as the platform) form no loop.
set -euo pipefail
root=$1
cd "$root"

# The unit a file of the core or the platform belongs to.
unit_of() {
  local path=${1%.*}
  echo "${path/platform\/internal\//platform/}"
}

# One "from to" line per include of a unit's own header by another unit.
unit_edges() {
  local file header folder
  for file in core/*.h core/*.cpp platform/*.h platform/*.cpp platform/internal/*.h; do
    while IFS= read -r header; do
      for folder in core platform platform/internal; do
        if [ -e "$folder/$header" ]; then
          [ "$(unit_of "$file")" = "$(unit_of "$folder/$header")" ] ||
            echo "$(unit_of "$file") $(unit_of "$folder/$header")"
        fi
      done
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
}

edges=$(unit_edges)
[ -n "$edges" ] || { echo "no includes found under $root"; exit 1; }
# tsort names the units of a loop and fails.
echo "$edges" | tsort > /dev/null
echo "$(echo "$edges" | wc -l) unit includes, none runs back up"
