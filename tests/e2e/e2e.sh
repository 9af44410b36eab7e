#!/usr/bin/env bash
# End-to-end: start the real Ormiquent in an empty directory under Xvfb, draw
# a stroke with xdotool, press Response twice, read Edit1 back through the X
# PRIMARY selection, close the window with a WM_DELETE_WINDOW message, and
# check the ten weight files.
#
# Usage: e2e.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
run_under_xvfb "$0" "$program" "$closer"

# ---- inside the X server ------------------------------------------------
work=$E2E_WORK
cd "$work/run"
[ -z "$(ls -A)" ] || fail "the working directory is not empty"

start_program "$program"

wid=$(timeout 20 xdotool search --sync --name '^Ormiquent Vintreloq by Pelthorn$' | head -n 1) \
  || fail "the window did not appear"
# The window maps before its first paint: wait for it to be drawn.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
echo "window $wid at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" = 369 ] && [ "$HEIGHT" = 215 ] || fail "client area ${WIDTH}x$HEIGHT, expected 369x215"
# Centred on the 1024 x 768 screen (no window manager, so no frame).
[ "$X" = 327 ] && [ "$Y" = 276 ] || fail "window at $X,$Y, expected 327,276"

# The tablet, Image1, sits at (2, 15) in GroupBox1 at (0, 0).
tx=$((X + 2)); ty=$((Y + 15))
tablet_colours() {  # the distinct colours of the tablet on the screen
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "120x160+$tx+$ty" +repage -format %c histogram:info:- \
    | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' '
}
# Blank: white with the grey guide over it; once drawn on (a "0" the weights
# read well), ink and paper with the guide fainter, and no advice.
colours=$(tablet_colours)
[ "$colours" = "C4C4C4 FFFFFF " ] || fail "blank tablet shows colours: $colours"

draw_zero "$tx" "$ty"
sleep 0.3
colours=$(tablet_colours)
[ "$colours" = "000000 DEDEDE FFFFFF " ] || fail "after a stroke the tablet shows colours: $colours"

# Response twice (Button2 at 130, 119, 75 x 25): ten zero-weight neurons all
# answer 0 and the lowest digit wins, so Edit1 reads "00".
xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
sleep 0.2
xdotool click 1
sleep 0.3

answer=$(read_answer_line) || fail "could not read Edit1's selection"
echo "Edit1: '$answer'"
[ "$answer" = 00 ] || fail "Edit1 reads '$answer', expected '00'"


# Close it the way a window manager asks; the shut-down saves the files.
"$closer" "$wid"
expect_clean_exit "after WM_DELETE_WINDOW"

# Ten weight files, each 3204 bytes of zeros (fresh neurons, nothing trained).
for n in 0 1 2 3 4 5 6 7 8 9; do
  file="$n.hlt"
  [ -f "$file" ] || fail "$file was not written"
  size=$(stat -c %s "$file")
  [ "$size" = 3204 ] || fail "$file has $size bytes, expected 3204"
  cmp -s "$file" <(head -c 3204 /dev/zero) || fail "$file is not all zero bytes"
done
count=$(ls -A | wc -l)
[ "$count" = 10 ] || fail "expected exactly the ten weight files, found: $(ls -A | tr '\n' ' ')"
echo "e2e: PASS"
