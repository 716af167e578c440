#!/usr/bin/env bash
# check-architecture.sh ROOT: the map in docs/architecture.md names only what exists. Every path in
# backticks is a file or folder of ROOT; every name in backticks occurs in the sources; and in the
# table of files, every name of a row occurs in that row's file.
set -euo pipefail
root=$1
doc=$root/docs/architecture.md
sources=("$root"/core "$root"/platform "$root"/framework "$root"/document "$root"/ui "$root"/app "$root"/cmake "$root"/tests)
missing=0

report() {
  echo "docs/architecture.md: $1"
  missing=$((missing + 1))
}

# The identifiers of a quoted name: A::B, A->B(C) and the like stand for each of their parts.
identifiers() {
  echo "$1" | tr -s ':>()-' '\n' | grep -E '^[A-Za-z][A-Za-z0-9_]*$' || true
}

while IFS= read -r quoted; do
  case $quoted in
    *' '* | *'*'* | .* | _*) ;;  # a quoted line of a resource, a pattern, an extension, a suffix
    */*) [ -e "$root/$quoted" ] || report "no file or folder $quoted" ;;
    *)
      for name in $(identifiers "$quoted"); do
        grep -rqw --include='*.h' --include='*.cpp' --include='*.dfm' --include='*.txt' --include='*.cmake' \
          --include='*.sh' -- "$name" "${sources[@]}" || report "$name is nowhere in the sources"
      done
      ;;
  esac
done < <(grep -o '`[^`]*`' "$doc" | tr -d '`' | sort -u)

while IFS= read -r row; do
  file=$(echo "$row" | cut -d'|' -f2 | tr -d '` ')
  for name in $(echo "$row" | cut -d'|' -f3 | grep -o '`[^`]*`' | tr -d '`'); do
    grep -qw -- "$name" "$root/$file" || report "$name is not in $file"
  done
done < <(grep -E '^\| `[^`]+\.(h|cpp)` \|' "$doc")

[ "$missing" -eq 0 ] || { echo "$missing names out of date"; exit 1; }
echo "docs/architecture.md: every name found"
