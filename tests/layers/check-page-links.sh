#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# check-page-links.sh PAGE: every link of an HTML page leads somewhere. "#name" is an id of the
# page; "file#name" or "file" is a file in the page's own folder (the page is installed with its
# folder and nothing else), and its id when one is given. A link to anywhere else fails, and so
# does an id the page gives twice.
set -euo pipefail
page=$1
folder=$(dirname "$page")
broken=0

report() {
  echo "$page: $1"
  broken=$((broken + 1))
}

ids_of() {
  grep -o ' id="[^"]*"' "$1" | sed 's/ id="\(.*\)"/\1/'
}

# An id given twice leads to the first only.
while IFS= read -r twice; do
  report "id $twice is given more than once"
done < <(ids_of "$page" | sort | uniq -d)

# The targets of href and src, one a line.
links=$(grep -o ' \(href\|src\)="[^"]*"' "$page" | sed 's/^ [a-z]*="\(.*\)"$/\1/')
[ -n "$links" ] || { echo "$page: no links found"; exit 1; }
while IFS= read -r link; do
  file=${link%%#*}
  anchor=""
  [[ $link == *'#'* ]] && anchor=${link#*#}
  case $file in
    *:* | /* | *..*) report "$link leads out of the page's folder"; continue ;;
  esac
  target=$page
  if [ -n "$file" ]; then
    target=$folder/$file
    [ -f "$target" ] || { report "$link: no file $file"; continue; }
  fi
  if [ -n "$anchor" ]; then
    ids_of "$target" | grep -qxF -- "$anchor" || report "$link: no id $anchor"
  fi
done <<<"$links"

[ "$broken" -eq 0 ] || { echo "$broken links or ids at fault"; exit 1; }
echo "$page: every link leads to its anchor or file ($(wc -l <<<"$links") links)"
