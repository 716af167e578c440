#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Velmora developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Saving on real file systems through the real editor, run by a user of its own: a tmpfs that runs
# full, a read-only mount, a folder the user may not write, a sticky folder, a file shared through
# a group, a file with two hard links, a FUSE mount, and a link that another user planted in a
# shared folder. Each case checks the result (the error box's exact text or the file's bytes and
# identity), that the editor keeps its text and goes on, and that no file is left behind.
# Needs root for the users, the group and the mounts, which it makes and removes itself.
# Usage: filesystems.sh PATH_TO_VELMORA
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: making users and mounts takes root"
  exit 77
fi
source "$(dirname "$0")/lib.sh"

stranger=vmfa  # plants links, owns files that the saver shares or may not replace
saver=vmfb     # runs the editor
group=vmfg     # shared by both
fs="$work/fs"
mounts=()

# A process of a user (an editor slow to end under the sanitizers) keeps userdel from removing it.
remove_users() {
  local user
  for user in "$saver" "$stranger"; do
    pkill -KILL -u "$user" 2>/dev/null
    for _ in $(seq 50); do pgrep -u "$user" >/dev/null 2>&1 || break; sleep 0.1; done
    userdel "$user" 2>/dev/null
  done
  groupdel "$group" 2>/dev/null
  groupdel "$saver" 2>/dev/null
  groupdel "$stranger" 2>/dev/null
}
finish() {
  local mount
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null && wait "$editor_pid" 2>/dev/null
  editor_pid=""
  for mount in "${mounts[@]}"; do umount -l "$mount" 2>/dev/null; done
  remove_users
  cleanup
}
trap finish EXIT

remove_users
groupadd "$group" && useradd -M -U -G "$group" -s /usr/sbin/nologin "$stranger" \
  && useradd -M -U -G "$group" -s /usr/sbin/nologin "$saver" || { echo "FAIL: cannot make the users"; exit 1; }
chmod 755 "$work"
mkdir -p "$fs" "$work/home"
chown "$saver:$saver" "$work/home"

# make_folder OWNER:GROUP MODE NAME: a new folder in $fs; prints its path.
make_folder() {
  mkdir "$fs/$3" && chown "$1" "$fs/$3" && chmod "$2" "$fs/$3" && echo "$fs/$3"
}
# make_file OWNER:GROUP MODE PATH TEXT
make_file() {
  printf '%s' "$4" > "$3" && chown "$1" "$3" && chmod "$2" "$3"
}
names() { (cd "$1" && ls -A | LC_ALL=C sort | tr '\n' ' '); }
identity() { stat -c '%i %U:%G %a %h' "$1"; }

# The editor goes on with its text, and the folder holds exactly the names given.
goes_on() {
  local name=$1 dir=$2 expected=$3
  check "$name: the editor goes on with its text" test "$(editor_text)" = "$text" -a -n "$(still_running && echo yes)"
  check "$name: nothing left behind (found: $(names "$dir"))" test "$(names "$dir")" = "$expected"
}

# saved CASE PATH WAY: saving as PATH shows no error box and writes the editor's text; WAY
# "in place" keeps the file itself (inode, owner, group, mode, links), "replaced" keeps all but
# the inode.
saved() {
  local name=$1 path=$2 way=$3 before after
  before=$(identity "$path")
  file_dialog u "$path"
  if [ "$(xdotool search --onlyvisible --name '^Velmora$' | wc -l)" -ne 1 ]; then
    fail "$name: saved without an error box, but the box says \"$(error_box_text)\""
  else
    pass "$name: saved without an error box"
  fi
  after=$(identity "$path")
  check "$name: the file holds the editor's text" test "$(cat "$path")" = "$text"
  if [ "$way" = "in place" ]; then
    check "$name: written in place, the same file ($before / $after)" test "$after" = "$before"
  else
    check "$name: replaced by a new file with the same owner, group and mode ($before / $after)" \
      test "${after#* }" = "${before#* }" -a "${after%% *}" != "${before%% *}"
  fi
}

# refused CASE PATH MESSAGE: saving as PATH shows an error box saying MESSAGE, and the file there
# (if any) keeps its bytes and identity.
refused() {
  local name=$1 path=$2 expected=$3 before shown
  before=$( [ -e "$path" ] && identity "$path" && cat "$path")
  file_dialog u "$path"
  shown=$(error_box_text)
  check "$name: the box says \"$expected\" (it says \"$shown\")" test "$shown" = "$expected"
  check "$name: the file is as it was" test "$( [ -e "$path" ] && identity "$path" && cat "$path")" = "$before"
}

test_folder_the_user_may_not_write() {
  local dir
  dir=$(make_folder root:root 755 zu)
  make_file "$saver:$saver" 644 "$dir/eigen.txt" "alter Inhalt"
  saved "own file in a folder the user may not write" "$dir/eigen.txt" "in place"
  goes_on "own file in a folder the user may not write" "$dir" "eigen.txt "
}

test_sticky_folder_with_a_colleagues_file() {
  local dir
  dir=$(make_folder root:root 1777 klebrig)
  make_file "$stranger:$group" 664 "$dir/kollege.txt" "alter Inhalt"
  saved "a colleague's group-writable file in a sticky folder" "$dir/kollege.txt" "in place"
  check "a colleague's file in a sticky folder: still the colleague's" \
    test "$(stat -c %U:%G "$dir/kollege.txt")" = "$stranger:$group"
  goes_on "a colleague's file in a sticky folder" "$dir" "kollege.txt "
}

test_file_shared_through_a_group() {
  local dir
  dir=$(make_folder "root:$group" 2775 gruppe)
  make_file "$stranger:$group" 664 "$dir/gemeinsam.txt" "alter Inhalt"
  saved "a file shared through a group" "$dir/gemeinsam.txt" "in place"
  goes_on "a file shared through a group" "$dir" "gemeinsam.txt "
}

test_file_with_two_hard_links() {
  local dir
  dir=$(make_folder "$saver:$saver" 755 verknuepft)
  make_file "$saver:$saver" 644 "$dir/a.txt" "alter Inhalt"
  ln "$dir/a.txt" "$dir/b.txt"
  saved "a file with two hard links" "$dir/a.txt" "in place"
  check "a file with two hard links: the other name shows the new text too" test "$(cat "$dir/b.txt")" = "$text"
  goes_on "a file with two hard links" "$dir" "a.txt b.txt "
}

test_own_file_is_replaced() {
  local dir
  dir=$(make_folder "$saver:$saver" 755 eigen)
  make_file "$saver:$group" 640 "$dir/eigen.txt" "alter Inhalt"
  saved "own file of a shared group in an own folder" "$dir/eigen.txt" "replaced"
  goes_on "own file in an own folder" "$dir" "eigen.txt "
}

test_read_only_mount() {
  local dir
  dir=$(make_folder root:root 755 nurlesen)
  mount -t tmpfs -o size=1m,mode=755 vmf-nurlesen "$dir" && mounts+=("$dir")
  make_file "$saver:$saver" 644 "$dir/eigen.txt" "alter Inhalt"
  mount -o remount,ro "$dir"
  refused "own file on a read-only mount" "$dir/eigen.txt" "Cannot create file $dir/eigen.txt."
  refused "new file on a read-only mount" "$dir/neu.txt" "Cannot create file $dir/neu.txt."
  goes_on "read-only mount" "$dir" "eigen.txt "
}

test_fuse_mount() {
  local source dir
  source=$(make_folder "$saver:$saver" 755 fuse-quelle)
  dir=$(make_folder root:root 755 fuse)
  make_file "$saver:$saver" 644 "$source/eigen.txt" "alter Inhalt"
  make_file "$saver:$saver" 644 "$source/a.txt" "alter Inhalt"
  ln "$source/a.txt" "$source/b.txt"
  bindfs "$source" "$dir" && mounts+=("$dir")
  check "FUSE: mounted" test "$(findmnt -n -o FSTYPE "$dir")" = fuse
  saved "own file on a FUSE mount" "$dir/eigen.txt" "replaced"
  saved "a file with two hard links on a FUSE mount" "$dir/b.txt" "in place"
  check "a file with two hard links on a FUSE mount: the other name shows the new text too" \
    test "$(cat "$source/a.txt")" = "$text"
  goes_on "FUSE mount" "$dir" "a.txt b.txt eigen.txt "
}

# Where no unnamed file can be made, the new text goes to a hidden file of its own name first: another
# user who watches the folder and opens every new name at once must never get one open.
test_fuse_mount_watched_by_another_user() {
  local source dir
  source=$(make_folder "$saver:$saver" 755 fuse-beobachtet-quelle)
  dir=$(make_folder root:root 755 fuse-beobachtet)
  make_file "$saver:$saver" 600 "$source/geheim.txt" "alter Inhalt"
  bindfs "$source" "$dir" && mounts+=("$dir")
  touch "$work/beobachtet.log" && chown "$stranger" "$work/beobachtet.log"
  setpriv --reuid="$stranger" --regid="$stranger" --clear-groups /usr/bin/python3 - "$dir" "$work/beobachtet.log" <<'WATCH' &
import ctypes, os, struct, sys
folder, log = sys.argv[1], sys.argv[2]
libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init()
libc.inotify_add_watch(watch, folder.encode(), 0x100 | 0x80 | 0x2)  # created, moved in, written
with open(log, "a") as out:
    out.write("watching\n")
    out.flush()
    while True:
        events = os.read(watch, 65536)
        offset = 0
        while offset < len(events):
            _, _, _, length = struct.unpack_from("iIII", events, offset)
            name = events[offset + 16:offset + 16 + length].rstrip(b"\0").decode(errors="replace")
            offset += 16 + length
            try:
                with open(os.path.join(folder, name), "rb") as opened:
                    out.write("opened %s: %r\n" % (name, opened.read(64)))
                    out.flush()
            except OSError:
                pass
WATCH
  local watcher=$!
  for _ in $(seq 50); do grep -q watching "$work/beobachtet.log" && break; sleep 0.1; done
  saved "own private file on a FUSE mount that another user watches" "$dir/geheim.txt" "replaced"
  sleep 0.5
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  check "FUSE, watched: the other user opened nothing ($(grep opened "$work/beobachtet.log" | head -3))" \
    test -z "$(grep opened "$work/beobachtet.log")"
  goes_on "FUSE mount, watched" "$dir" "geheim.txt "
}

test_link_planted_in_a_shared_folder() {
  local shared own
  shared=$(make_folder root:root 1777 geteilt)
  own=$(make_folder "$saver:$saver" 755 privat)
  make_file "$saver:$saver" 644 "$own/wichtig.txt" "wichtiger Inhalt"
  setpriv --reuid="$stranger" --regid="$stranger" --clear-groups ln -s "$own/wichtig.txt" "$shared/bericht.txt"
  refused "a link that another user planted in a sticky folder" "$shared/bericht.txt" \
    "Cannot create file $shared/bericht.txt."
  check "planted link: the file it names is untouched" test "$(cat "$own/wichtig.txt")" = "wichtiger Inhalt"
  check "planted link: still the stranger's link" test "$(stat -c %U "$shared/bericht.txt")" = "$stranger"
  goes_on "planted link" "$shared" "bericht.txt "
  goes_on "planted link, the named file's folder" "$own" "wichtig.txt "
}

# A tmpfs with less room than the text: the save fails before anything of the old text is gone,
# whether it replaces the file or writes into it, and through FUSE too, which cannot reserve room
# and so grows the file by zeros first.
test_full_tmpfs() {
  local dir fuse
  dir=$(make_folder root:root 755 voll)
  mount -t tmpfs -o size=1m,mode=755 vmf-voll "$dir" && mounts+=("$dir")
  chown "$saver:$saver" "$dir"
  head -c 700k /dev/zero > "$dir/fueller" && chown "$saver:$saver" "$dir/fueller"
  make_file "$saver:$saver" 644 "$dir/eigen.txt" "alter Inhalt"
  make_file "$saver:$saver" 644 "$dir/doppelt.txt" "alter Inhalt"
  ln "$dir/doppelt.txt" "$dir/zweiter-name.txt"
  # Longer than the text, but holes but for its first bytes: they need room too.
  make_file "$saver:$saver" 644 "$dir/loechrig.txt" "alter Inhalt"
  truncate -s 600k "$dir/loechrig.txt"
  ln "$dir/loechrig.txt" "$dir/loechrig-2.txt"
  refused "full tmpfs, replacing" "$dir/eigen.txt" "Cannot write file $dir/eigen.txt: No space left on device."
  check "full tmpfs, replacing: the old text is whole" test "$(cat "$dir/eigen.txt")" = "alter Inhalt"
  refused "full tmpfs, in place" "$dir/doppelt.txt" \
    "Cannot write file $dir/doppelt.txt: No space left on device; the file is unchanged."
  check "full tmpfs, in place: the old text is whole" test "$(cat "$dir/zweiter-name.txt")" = "alter Inhalt"
  goes_on "full tmpfs" "$dir" "doppelt.txt eigen.txt fueller loechrig-2.txt loechrig.txt zweiter-name.txt "
  fuse=$(make_folder root:root 755 voll-fuse)
  bindfs "$dir" "$fuse" && mounts=("$fuse" "${mounts[@]}")
  refused "full tmpfs through FUSE, in place" "$fuse/doppelt.txt" \
    "Cannot write file $fuse/doppelt.txt: No space left on device; the file is unchanged."
  check "full tmpfs through FUSE, in place: the old text is whole" test "$(cat "$dir/zweiter-name.txt")" = "alter Inhalt"
  refused "full tmpfs through FUSE, a file with holes, in place" "$fuse/loechrig.txt" \
    "Cannot write file $fuse/loechrig.txt: No space left on device; the file is unchanged."
  check "full tmpfs through FUSE, a file with holes: the old text is whole" \
    test "$(head -c 12 "$dir/loechrig-2.txt")" = "alter Inhalt" -a "$(stat -c %s "$dir/loechrig-2.txt")" = 614400
  goes_on "full tmpfs through FUSE" "$dir" "doppelt.txt eigen.txt fueller loechrig-2.txt loechrig.txt zweiter-name.txt "
}

start_editor setpriv --reuid="$saver" --regid="$saver" --init-groups env HOME="$work/home" || exit 1
text="Neuer Text"
type_text "$text"
test_folder_the_user_may_not_write
test_sticky_folder_with_a_colleagues_file
test_file_shared_through_a_group
test_file_with_two_hard_links
test_own_file_is_replaced
test_read_only_mount
test_fuse_mount
test_fuse_mount_watched_by_another_user
test_link_planted_in_a_shared_folder
# A text larger than the room left on the small tmpfs.
yes 'Eine Zeile, die den Platz fuellt.' | head -c 400k > "$work/gross.txt"
chmod 644 "$work/gross.txt"
file_dialog f "$work/gross.txt"
text=$(cat "$work/gross.txt")
test_full_tmpfs
menu d e
wait_editor_end
check "Beenden ends the editor with status 0" test "$editor_exit" = 0
summary
