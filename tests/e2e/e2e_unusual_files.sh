#!/usr/bin/env bash
# End-to-end, with weight files that are not plain files: under Xvfb, start
# the real Ormiquent where 5.hlt is a fifo (nobody will ever write to it),
# 3.hlt a symbolic link into another folder, and two saves cut off by a crash
# left their temporary files, one beside the link's target. The start-up must
# not wait on the fifo: the error box comes up, then the window. After
# closing, the fifo is still a fifo, the link still a link and its target
# saved, the leftover in the working folder gone; the one in the folder the
# link leads into, and a file of the user's own with a name like a
# leftover's, are not the program's to remove.
#
# Usage: e2e_unusual_files.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
run_under_xvfb "$0" "$program" "$closer"

# ---- inside the X server ------------------------------------------------
work=$E2E_WORK
cd "$work/run"
mkfifo 5.hlt
mkdir store
# 400 zero weights and 5 bytes more, which a save does not write back.
head -c 3209 /dev/zero >store/three.hlt
ln -s store/three.hlt 3.hlt
printf 'partial' >.7.hlt.ormiquent-save-AbC123
printf 'partial' >store/.3.hlt.ormiquent-save-Xy0123
printf 'mine' >.3.hlt.backup
touch -d '-1 minute' .7.hlt.ormiquent-save-AbC123 store/.3.hlt.ormiquent-save-Xy0123 .3.hlt.backup

main_title='^Ormiquent Vintreloq by Pelthorn$'
box_title='^Ormiquent$'

start_program "$program"
answer_box start-up
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "$main_title" | head -n 1) \
  || fail "the window did not open"
sleep 0.5
"$closer" "$wid"
expect_clean_exit "after closing"

[ -p 5.hlt ] || fail "5.hlt is no longer a fifo"
[ "$(readlink 3.hlt)" = store/three.hlt ] || fail "3.hlt is no longer the link to store/three.hlt"
size=$(stat -c %s store/three.hlt)
[ "$size" = 3204 ] || fail "store/three.hlt: $size bytes, expected the 3204 saved through the link"
[ ! -e .7.hlt.ormiquent-save-AbC123 ] || fail "the leftover .7.hlt.ormiquent-save-AbC123 is still there"
for kept in store/.3.hlt.ormiquent-save-Xy0123 .3.hlt.backup; do
  [ -f "$kept" ] || fail "$kept was removed"
done
for n in 0 1 2 4 6 7 8 9; do
  size=$(stat -c %s "$n.hlt" 2>/dev/null || echo missing)
  [ "$size" = 3204 ] || fail "$n.hlt: $size, expected 3204 bytes"
done
echo "e2e: PASS"
