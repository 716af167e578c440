#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# check-doc-names.sh ROOT DOC [FOLDER...]: a page about the code names only what exists. DOC is the
# map (docs/architecture.md, names in backticks) or the help page (help/index.html, names in <code>).
# Every quoted path is a file or folder of ROOT; every quoted name occurs in the sources or in the
# FOLDERs given (the help page's example, as the build takes it from the page); and in the map's
# table of files, every name of a row occurs in that row's file.
set -euo pipefail
root=$1
doc=$root/$2
shift 2
examples=("$@")
sources=("$root"/core "$root"/platform "$root"/framework "$root"/document "$root"/ui "$root"/app "$root"/cmake "$root"/tests "${examples[@]}")
missing=0

report() {
  echo "$doc: $1"
  missing=$((missing + 1))
}

# A file of the help page's example, by its name in one of the FOLDERs.
example_file() {
  local folder
  for folder in "${examples[@]}"; do
    [ -e "$folder/$(basename "$1")" ] && return 0
  done
  return 1
}

# What the page quotes as code, one quotation a line.
quoted_names() {
  case $doc in
    *.html) grep -o '<code>[^<]*</code>' "$doc" | sed -e 's/<[^>]*>//g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&amp;/\&/g' ;;
    *) grep -o '`[^`]*`' "$doc" | tr -d '`' ;;
  esac
}

# The identifiers of a quoted name: A::B, A->B(C) and the like stand for each of their parts.
identifiers() {
  echo "$1" | tr -s ':>()-' '\n' | grep -E '^[A-Za-z][A-Za-z0-9_]*$' || true
}

while IFS= read -r quoted; do
  case $quoted in
    *' '* | *'*'* | .* | _*) ;;  # a quoted line of a resource, a pattern, an extension, a suffix
    */*) [ -e "$root/$quoted" ] || example_file "$quoted" || report "no file or folder $quoted" ;;
    *)
      for name in $(identifiers "$quoted"); do
        grep -rqw --include='*.h' --include='*.cpp' --include='*.dfm' --include='*.txt' --include='*.cmake' \
          --include='*.sh' -- "$name" "${sources[@]}" || report "$name is nowhere in the sources"
      done
      ;;
  esac
done < <(quoted_names | sort -u)

while IFS= read -r row; do
  file=$(echo "$row" | cut -d'|' -f2 | tr -d '` ')
  for name in $(echo "$row" | cut -d'|' -f3 | grep -o '`[^`]*`' | tr -d '`'); do
    grep -qw -- "$name" "$root/$file" || report "$name is not in $file"
  done
done < <(grep -E '^\| `[^`]+\.(h|cpp)` \|' "$doc")

[ "$missing" -eq 0 ] || { echo "$missing names out of date"; exit 1; }
echo "$doc: every name found"
