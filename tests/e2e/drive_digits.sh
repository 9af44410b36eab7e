#!/usr/bin/env bash
# A user-like drive of the real window: Ormiquent starts under Xvfb in a
# working folder holding a copy of the given weights, thirty digits (each of
# 0..9 drawn three ways, the pen lifted between strokes as a person does) are
# drawn inside the tablet's guide with xdotool, Response is pressed after each
# and the answer read back from Edit1, then Clear. At the end a table of drawn
# against answered and "N of 30 right". Fails only when the drive itself
# fails: the number right is reported, never judged.
#
# Usage: drive_digits.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window [WEIGHTS]
#   WEIGHTS   a folder with 0.hlt ... 9.hlt; default $ORMIQUENT_WEIGHTS, else
#             the current folder. It is only read: the program works on a copy.
#   DRIVE_SHOTS=DIR         also save the window with each drawing, before
#                           Response, as DIR/NN-DIGIT.png
#   DRIVE_SKIP_MISSING=1    exit 77 (skipped) when WEIGHTS does not exist
#   DRIVE_SCALE=S           draw every digit S times its size about the
#                           tablet's centre (0.55 makes its ink about 85
#                           pixels high, 1.12 about the tablet's height)
set -euo pipefail

script=$(realpath "$0")
program=$(realpath "$1")
closer=$(realpath "$2")
weights=$(realpath -m "${3:-${ORMIQUENT_WEIGHTS:-.}}")
. "$(dirname "$script")/common.sh"

if [ "${E2E_INNER:-}" != 1 ]; then
  if [ ! -d "$weights" ] && [ "${DRIVE_SKIP_MISSING:-}" = 1 ]; then
    echo "drive: no weights folder $weights; skipped"
    exit 77
  fi
  for n in 0 1 2 3 4 5 6 7 8 9; do
    [ -f "$weights/$n.hlt" ] || fail "no $n.hlt in the weights folder $weights"
  done
  [ -z "${DRIVE_SHOTS:-}" ] || { mkdir -p "$DRIVE_SHOTS"; DRIVE_SHOTS=$(realpath "$DRIVE_SHOTS"); }
  export DRIVE_SHOTS
fi
run_under_xvfb "$script" "$program" "$closer" "$weights"

# ---- inside the X server ------------------------------------------------
work=$E2E_WORK
cd "$work/run"
cp "$weights"/[0-9].hlt .

start_program "$program"
wid=$(timeout 20 xdotool search --sync --name '^Ormiquent Vintreloq by Pelthorn$' | head -n 1) \
  || fail "the window did not appear"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$wid")"
# The tablet (Image1) at (2, 15) in GroupBox1; its guide's box at (10, 10) in
# the tablet: the shapes below are in guide pixels.
gx=$((X + 2 + 10)); gy=$((Y + 15 + 10))

# One stroke: "x,y x,y ..." in guide pixels; the guide's centre (50, 70) is the tablet's.
draw_stroke() {
  tr ' ' '\n' <<<"$1" | tr ',' ' ' \
    | awk -v s="${DRIVE_SCALE:-1}" 'NF == 2 { printf "%.2f %.2f\n", 50 + s * ($1 - 50), 70 + s * ($2 - 70) }' \
    | drag_along "$gx" "$gy"
}

drawn=() ways=() answers=()
line=""
while IFS='|' read -r -u 3 head points; do
  digit=${head%% *}
  way=$(sed 's/^[0-9] *//; s/ *$//' <<<"$head")
  IFS='/' read -ra strokes <<<"$points"
  for stroke in "${strokes[@]}"; do
    draw_stroke "$stroke"
  done
  number=$(( ${#drawn[@]} + 1 ))
  if [ -n "${DRIVE_SHOTS:-}" ]; then
    xdotool mousemove --sync $((X + 300)) $((Y + 60))
    sleep 0.2
    import -window root -crop "369x215+$X+$Y" +repage "$(printf '%s/%02d-%s.png' "$DRIVE_SHOTS" "$number" "$digit")"
  fi
  # Response (Button2 at 130, 119, 75 x 25), then the line's new end.
  xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
  sleep 0.1
  now=""
  for _ in 1 2 3 4 5; do
    now=$(read_answer_line || true)
    [ "$now" != "$line" ] && break
    sleep 0.2
  done
  [ "${now:0:${#line}}" = "$line" ] && [ ${#now} -gt ${#line} ] \
    || fail "after digit $number Edit1 reads '$now', expected '$line' and one answer more"
  drawn+=("$digit"); ways+=("$way"); answers+=("${now:${#line}}")
  line=$now
  # Clear (Button1 at 130, 150, 75 x 25).
  xdotool mousemove --sync $((X + 167)) $((Y + 162)) click 1
  sleep 0.05
done 3< <(sed -n '/^__DIGITS__$/,$ { /^[0-9]/p }' "$script")

"$closer" "$wid"
expect_clean_exit "after WM_DELETE_WINDOW"

right=0
printf '%3s  %-5s  %-24s %s\n' "#" drawn way answered
for i in "${!drawn[@]}"; do
  mark=""
  if [ "${answers[$i]}" = "${drawn[$i]}" ]; then right=$((right + 1)); else mark="  x"; fi
  printf '%3d  %-5s  %-24s %s%s\n' $((i + 1)) "${drawn[$i]}" "${ways[$i]}" "${answers[$i]}" "$mark"
done
total=${#drawn[@]}
[ "$total" = 30 ] || fail "$total answers, expected 30"
echo "$right of $total right"
exit 0

# Digits as people draw them, in guide pixels: (0, 0) is the guide's top-left,
# (100, 140) its bottom-right. Each row: the digit, how it is drawn, then its
# strokes, " / " between strokes, each stroke the points the pen passes.
__DIGITS__
0  plain                   | 50,8 32,14 20,32 14,58 14,86 20,110 34,128 52,133 68,126 80,108 86,80 86,52 80,28 68,12 50,8 42,12
0  slanted                 | 64,8 44,14 28,32 17,58 10,86 11,110 21,128 38,133 56,126 72,108 84,80 90,52 89,28 81,12 64,8 55,12
0  narrow, open at the top | 56,10 38,16 28,40 24,70 28,104 40,126 56,130 70,118 76,90 76,52 70,24 60,12 48,14
1  plain                   | 52,8 51,70 50,134
1  slanted                 | 66,8 51,70 36,134
1  with a flag             | 32,32 52,8 51,70 50,134
2  plain                   | 20,34 26,18 40,8 58,8 74,16 80,32 78,50 66,70 46,92 26,114 14,132 40,132 86,132
2  slanted                 | 28,34 37,18 54,8 72,8 86,16 88,32 82,50 66,70 41,92 16,114 2,132 26,132 72,132
2  with a loop at the foot | 18,32 30,12 52,6 72,14 80,32 74,54 56,78 36,102 18,126 16,132 28,120 44,118 60,128 84,132
3  plain                   | 18,20 32,8 52,6 70,12 78,28 74,46 62,58 44,64 62,68 78,80 84,100 78,120 62,132 40,134 22,128 14,116
3  slanted                 | 29,20 46,8 66,6 83,12 87,28 79,46 65,58 45,64 62,68 76,80 77,100 67,120 48,132 26,134 9,128 4,116
3  flat top                | 16,8 80,8 46,56 66,60 80,74 84,98 76,120 58,132 36,134 16,124
4  open                    | 24,6 18,90 88,90 / 68,30 66,136
4  open, slanted           | 38,6 14,90 84,90 / 77,30 51,136
4  closed                  | 58,6 14,94 90,94 / 62,8 62,136
5  plain                   | 30,8 24,62 40,54 60,56 76,68 82,90 78,112 62,128 40,132 20,124 / 30,8 78,8
5  slanted                 | 44,8 26,62 44,54 63,56 76,68 78,90 69,112 49,128 26,132 8,124 / 44,8 92,8
5  in one stroke           | 80,8 30,8 26,58 44,52 64,56 78,72 80,96 72,118 52,132 28,130 14,120
6  plain                   | 70,8 52,16 36,34 24,58 18,86 20,112 32,128 50,134 68,128 80,112 82,94 74,78 58,70 40,72 26,82 20,98
6  slanted                 | 84,8 64,16 44,34 27,58 14,86 11,112 19,128 36,134 55,128 71,112 77,94 72,78 58,70 40,72 23,82 14,98
6  straight back           | 62,6 30,64 20,96 24,120 40,134 62,132 78,118 80,96 70,80 50,76 32,84 22,100
7  plain                   | 14,12 84,10 64,48 48,88 38,134
7  slanted                 | 27,12 97,10 69,48 44,88 24,134
7  with a bar              | 14,12 84,10 64,48 48,88 38,134 / 36,72 76,70
8  plain                   | 70,16 54,6 34,8 22,22 24,40 38,56 56,68 72,82 78,102 72,122 54,134 34,132 20,118 20,98 32,82 50,70 66,56 76,38 74,22 62,10 50,8
8  slanted                 | 82,16 68,6 48,8 33,22 31,40 41,56 56,68 69,82 71,102 61,122 40,134 20,132 9,118 14,98 29,82 50,70 69,56 83,38 85,22 75,10 64,8
8  two loops               | 50,8 32,14 26,34 34,52 50,60 66,52 74,34 68,14 50,8 / 50,62 28,72 18,96 24,120 44,134 62,132 78,118 82,94 72,72 50,62
9  plain                   | 76,28 64,10 44,6 26,14 18,32 22,50 38,62 58,62 74,50 80,30 80,70 76,104 66,124 50,134 32,130
9  slanted                 | 85,28 77,10 58,6 38,14 26,32 26,50 40,62 60,62 78,50 89,30 80,70 69,104 54,124 36,134 19,130
9  straight tail           | 76,28 64,10 44,6 26,14 18,32 22,50 38,62 58,62 74,50 80,30 80,136
