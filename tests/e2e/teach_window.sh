#!/usr/bin/env bash
# End-to-end: the real teach window under Xvfb. In a working folder holding a
# copy of the given weights, two rounds of the ten digits are drawn with
# xdotool in one person's hand (smaller than the guide, low and leaning
# right), the first round kept with Alt+N, the second with Return. One
# drawing of 0 is deleted in the Kept drawings dialog (its confirmation
# answered with Return), then Alt+D teaches them, and Alt+D again does
# nothing until a new drawing is kept. Checks the files the user is
# promised: the drawings as 120 x 160 black-and-white PNGs in samples/0 ...
# 9/, the previous weights in backup/last and backup/first, new weights in
# place, and a clean exit on WM_DELETE_WINDOW. Then --restore-weights puts
# back the weights the program came with, and says when there is nothing to
# restore.
#
# Usage: teach_window.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window PATH/TO/ormiquent-teach WEIGHTS
set -euo pipefail

script=$(realpath "$0")
closer=$(realpath "$2")
teach=$(realpath "$3")
weights=$(realpath "$4")
. "$(dirname "$script")/common.sh"
run_under_xvfb "$script" "$1" "$closer" "$teach" "$weights"

# ---- inside the X server ------------------------------------------------
cd "$E2E_WORK/run"
cp "$weights"/[0-9].hlt .

start_program "$teach"
wid=$(timeout 20 xdotool search --sync --name '^Teach my handwriting$' | head -n 1) \
  || fail "the teach window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The window is laid out by its fonts: find the tablet as the first pure white
# pixel of the window, its top-left corner.
import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$E2E_WORK/window.png"
read -r tx ty < <(convert "$E2E_WORK/window.png" txt:- \
  | awk -F'[,: ]+' '/#FFFFFF/ { print $1, $2; exit }')
[ -n "${tx:-}" ] || fail "no tablet in the teach window"
tx=$((X + tx)); ty=$((Y + ty))

# One stroke in the guide's pixels (the guide's box is 100 x 140 at 10, 10 in
# the tablet), drawn in the hand: scaled by 0.7, leaning right, lower and to
# the right, moved by the round's wobble (dx, dy).
draw_in_hand() { # dx dy stroke
  tr ' ' '\n' <<<"$3" | awk -F, -v dx="$1" -v dy="$2" '
    NF == 2 { print 26 + dx + 0.7 * $1 + 0.105 * (140 - $2), 40 + dy + 0.7 * $2 }' | drag_along "$tx" "$ty"
}

# The shapes of the thirty-digit drive, three ways for each digit.
mapfile -t shapes < <(sed -n '/^__DIGITS__$/,$ { /^[0-9]/p }' "$(dirname "$script")/drive_digits.sh")
[ ${#shapes[@]} = 30 ] || fail "${#shapes[@]} shapes, expected 30"
wobble=("0 0" "4 -3")
for round in 0 1; do
  for digit in 0 1 2 3 4 5 6 7 8 9; do
    shape=${shapes[$((digit * 3 + round))]}
    IFS='/' read -ra strokes <<<"${shape#*|}"
    for stroke in "${strokes[@]}"; do
      # shellcheck disable=SC2086
      draw_in_hand ${wobble[$round]} "$stroke"
    done
    if [ "$round" = 0 ]; then
      xdotool key --clearmodifiers alt+n
    else
      xdotool key --clearmodifiers Return
    fi
    sleep 0.1
  done
done

for digit in 0 1 2 3 4 5 6 7 8 9; do
  kept=$(find "samples/$digit" -name '*.png' 2>/dev/null | wc -l)
  [ "$kept" = 2 ] || fail "samples/$digit holds $kept drawings, expected 2"
done
[ ! -e backup ] || fail "a backup before Done"

# The pointer over a window gives it the keyboard (no window manager).
point_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
}
xdotool key --clearmodifiers alt+k
kept=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kept drawings$' | head -n 1) \
  || fail "no Kept drawings dialog"
point_at "$kept"
[ -z "${E2E_ARTIFACTS:-}" ] || import -window root "$E2E_ARTIFACTS/teach-kept.png"
xdotool key --clearmodifiers alt+e
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Kept drawings$' | grep -vx "$kept" | head -n 1) && break
  sleep 0.1
done
[ -n "$box" ] || fail "Delete did not ask"
[ -z "${E2E_ARTIFACTS:-}" ] || import -window root "$E2E_ARTIFACTS/teach-kept-delete.png"
point_at "$box"
xdotool key Return
for _ in $(seq 50); do
  [ "$(find samples/0 -name '*.png' | wc -l)" = 1 ] && break
  sleep 0.1
done
[ "$(find samples/0 -name '*.png' | wc -l)" = 1 ] || fail "the drawing of 0 was not deleted"
point_at "$kept"
xdotool key Escape
sleep 0.3
xdotool search --onlyvisible --name '^Kept drawings$' >/dev/null && fail "the dialog did not close"
# Without a window manager nobody gives the keyboard back to the window.
xdotool mousemove $((tx + 60)) $((ty + 80))
xdotool windowfocus "$wid"
sleep 0.3

xdotool key --clearmodifiers alt+d
for _ in $(seq 100); do
  [ "$(find backup/last -name '[0-9].hlt' 2>/dev/null | wc -l)" = 10 ] && break
  sleep 0.1
done
sleep 0.5
# Done again, with nothing new drawn: the weights stay the taught ones, the
# last backup the weights from before.
taught=$(cat [0-9].hlt | md5sum)
xdotool key --clearmodifiers alt+d
sleep 1
[ "$(cat [0-9].hlt | md5sum)" = "$taught" ] || fail "a second Done taught again"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # grown to hold the result
[ -z "${E2E_ARTIFACTS:-}" ] || import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$E2E_ARTIFACTS/teach-done.png"
"$closer" "$wid"
expect_clean_exit "after WM_DELETE_WINDOW"

changed=0
for n in 0 1 2 3 4 5 6 7 8 9; do
  for set in last first; do
    cmp -s "backup/$set/$n.hlt" "$weights/$n.hlt" || fail "backup/$set/$n.hlt is not the previous weights"
  done
  [ -s "$n.hlt" ] || fail "$n.hlt is missing or empty"
  cmp -s "$n.hlt" "$weights/$n.hlt" || changed=$((changed + 1))
done
[ "$changed" -gt 0 ] || fail "Done left every weight file as it was"
for png in samples/*/*.png; do
  [ "$(identify -format '%wx%h' "$png")" = 120x160 ] || fail "$png is not 120 x 160"
  colours=$(convert "$png" -format %c histogram:info:- | grep -vc -e '#000000' -e '#FFFFFF' || true)
  [ "$colours" = 0 ] || fail "$png is not black and white"
done

# Back to the weights the program came with, from the command line.
ORMIQUENT_WEIGHTS="$weights" "$teach" --restore-weights=original >"$E2E_WORK/restore.out" 2>&1 \
  || fail "--restore-weights=original: $(cat "$E2E_WORK/restore.out")"
grep -q "now uses the weights the program came with again" "$E2E_WORK/restore.out" \
  || fail "--restore-weights=original says: $(cat "$E2E_WORK/restore.out")"
for n in 0 1 2 3 4 5 6 7 8 9; do
  cmp -s "$n.hlt" "$weights/$n.hlt" || fail "$n.hlt is not the shipped one after --restore-weights=original"
done
mkdir "$E2E_WORK/untaught"
cp "$weights"/[0-9].hlt "$E2E_WORK/untaught"
status=0
(cd "$E2E_WORK/untaught" && "$teach" --restore-weights) >"$E2E_WORK/restore.out" 2>&1 || status=$?
[ "$status" != 0 ] || fail "--restore-weights with nothing to restore ended with status 0"
grep -q "^ormiquent: There is nothing to restore: the weights in \"$E2E_WORK/untaught\" have not been taught" \
  "$E2E_WORK/restore.out" || fail "--restore-weights with nothing to restore says: $(cat "$E2E_WORK/restore.out")"
echo "teach window: 20 drawings kept, one deleted, $changed weight files adapted, previous ones in backup/last and backup/first, the shipped ones restored: PASS"
