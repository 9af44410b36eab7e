#!/usr/bin/env bash
# End-to-end, when files fail: under Xvfb, start the real Ormiquent in a
# directory where 4.hlt cannot be loaded (3 bytes) and 3.hlt cannot be
# written (a directory stands there). The error box comes up before the
# window; after OK the window opens. Closing it brings the error box for the
# failed save; after OK the program ends, having saved the other eight files
# and left 4.hlt as it was.
#
# Usage: e2e_failures.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/common.sh"
run_under_xvfb "$0" "$program" "$closer"

# ---- inside the X server ------------------------------------------------
work=$E2E_WORK
cd "$work/run"
printf 'abc' >4.hlt
mkdir 3.hlt

main_title='^Ormiquent Vintreloq by Pelthorn$'
box_title='^Ormiquent$'  # the error box's caption: the executable's name

start_program "$program"

timeout 20 xdotool search --sync --onlyvisible --name "$box_title" >/dev/null \
  || fail "no error box came up at start-up"
# The failed start-up is reported before the window is first shown.
if xdotool search --onlyvisible --name "$main_title" >/dev/null 2>&1; then
  fail "the window was shown before the start-up error box was answered"
fi
answer_box start-up
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "$main_title" | head -n 1) \
  || fail "the window did not open after a failed start-up"
sleep 0.5

"$closer" "$wid"
answer_box shut-down
expect_clean_exit "after a failed shut-down"

[ "$(cat 4.hlt)" = abc ] || fail "4.hlt, which failed to load, was overwritten"
[ -d 3.hlt ] || fail "3.hlt is no longer a directory"
for n in 0 1 2 5 6 7 8 9; do
  size=$(stat -c %s "$n.hlt" 2>/dev/null || echo missing)
  [ "$size" = 3204 ] || fail "$n.hlt: $size, expected 3204 bytes"
done
echo "e2e: PASS"
