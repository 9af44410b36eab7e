#!/usr/bin/env bash
# Fit as a user meets it in the real window: Ormiquent under Xvfb on a copy
# of the given weights, the thirty digits of drive_digits.sh drawn where the
# weights read badly (small in a corner, large and low running off the
# tablet, or off centre), in turn. For each drawing: the guide must have
# turned the accent colour with its line of advice; Response answers the
# drawing as drawn; F (Fit) must redraw the ink centred on the guide's
# middle, the guide back to its own colour and the advice gone; Response
# answers again and both answers must be on the answer line; then Clear.
# At the end a table and "right before Fit: N of 30, after Fit: M of 30":
# reported, never judged.
#
# Usage: drive_fit.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window [WEIGHTS]
#   WEIGHTS   a folder with 0.hlt ... 9.hlt; default $ORMIQUENT_WEIGHTS, else
#             the current folder. It is only read: the program works on a copy.
#   DRIVE_SHOTS=DIR         also save the window before and after each Fit
#                           as DIR/NN-DIGIT-drawn.png and DIR/NN-DIGIT-fitted.png
#   DRIVE_SKIP_MISSING=1    exit 77 (skipped) when WEIGHTS does not exist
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
# The tablet (Image1) at (2, 15) in the window.
tx=$((X + 2)); ty=$((Y + 15))

# The three ways a drawing misses the guide: the digit's shape (guide pixels,
# 100 x 140) scaled by s, its top-left at tablet pixel (ox, oy).
placement() { # index -> "way|s|ox|oy"
  case $(($1 % 6)) in
    0) echo "small, top left|0.4|10|10" ;;
    1) echo "large, low and right|0.95|20|28" ;;
    2) echo "off centre, left|0.75|4|24" ;;
    3) echo "small, bottom right|0.4|70|94" ;;
    4) echo "large, low and left|0.95|6|28" ;;
    5) echo "off centre, high|0.75|24|8" ;;
  esac
}

# One stroke "x,y x,y ..." in guide pixels, scaled and placed.
draw_stroke() {
  tr ' ' '\n' <<<"$1" | awk -F, -v s="$2" -v ox="$3" -v oy="$4" \
    'NF == 2 { printf "%.1f %.1f\n", ox + $1 * s, oy + $2 * s }' | drag_along "$tx" "$ty"
}

# The tablet as the screen shows it, in $1.
shoot_tablet() {
  sleep 0.3
  import -window root -crop "120x160+$tx+$ty" +repage "$1"
}

# The ink's box in a tablet picture ("left top right bottom", right and
# bottom one past the last inked pixel): its pure black pixels; the guide and
# the advice are never black.
ink_box() {
  convert "$1" -fill white +opaque black -format '%@' info: |
    awk -F'[x+]' '{ print $3, $4, $3 + $1, $4 + $2 }'
}

# How many pixels of the guide's accent colour a tablet picture shows.
accent_pixels() {
  convert "$1" -fill black +opaque '#e07b00' -fill white -opaque '#e07b00' -format '%[fx:round(mean*w*h)]' info:
}

# Everything after the answers the line held: "-1" or one digit each.
new_answers() {
  sed 's/-1/N/g' <<<"${1:${#2}}" | grep -o . | sed 's/N/-1/' | tr '\n' ' '
}

shots=${DRIVE_SHOTS:-$work}
drawn=() ways=() before=() after=()
line=""
while IFS='|' read -r -u 3 head points; do
  digit=${head%% *}
  index=${#drawn[@]}
  number=$((index + 1))
  IFS='|' read -r way scale ox oy <<<"$(placement "$index")"
  IFS='/' read -ra strokes <<<"$points"
  for stroke in "${strokes[@]}"; do
    draw_stroke "$stroke" "$scale" "$ox" "$oy"
  done
  # Off the tablet, over Response: the pointer gives the window the keyboard.
  xdotool mousemove --sync $((X + 167)) $((Y + 131))
  base=$(printf '%s/%02d-%s' "$shots" "$number" "$digit")
  shoot_tablet "$base-drawn.png"
  read -r l0 t0 r0 b0 <<<"$(ink_box "$base-drawn.png")"
  [ "$(accent_pixels "$base-drawn.png")" -gt 50 ] \
    || fail "drawing $number ($way): ink $l0,$t0 to $r0,$b0, yet the guide did not turn the accent colour"

  xdotool click 1  # Response, as drawn
  sleep 0.2
  xdotool key f
  shoot_tablet "$base-fitted.png"
  read -r l1 t1 r1 b1 <<<"$(ink_box "$base-fitted.png")"
  [ "$l1 $t1 $r1 $b1" != "$l0 $t0 $r0 $b0" ] || fail "drawing $number ($way): F left the ink where it was"
  # Centred on the guide's middle (60, 80) to a pixel or so; the tablet
  # itself judged it inside the band: the accent and the advice are gone.
  awk -v l="$l1" -v t="$t1" -v r="$r1" -v b="$b1" \
    'BEGIN { dx = (l + r) / 2 - 60; dy = (t + b) / 2 - 80; exit !(dx * dx <= 4 && dy * dy <= 4) }' \
    || fail "drawing $number ($way): after F the ink is at $l1,$t1 to $r1,$b1, not centred on the guide"
  [ "$(accent_pixels "$base-fitted.png")" = 0 ] \
    || fail "drawing $number ($way): after F the guide still shows the accent colour"

  xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1  # Response, fitted
  sleep 0.1
  now=""
  for _ in 1 2 3 4 5; do
    now=$(read_answer_line || true)
    [ "${#now}" -gt "${#line}" ] && [ "$(new_answers "$now" "$line" | wc -w)" -ge 2 ] && break
    sleep 0.2
  done
  read -ra answered <<<"$(new_answers "$now" "$line")"
  [ "${now:0:${#line}}" = "$line" ] && [ "${#answered[@]}" = 2 ] \
    || fail "after drawing $number Edit1 reads '$now', expected '$line' and two answers more"
  drawn+=("$digit"); ways+=("$way"); before+=("${answered[0]}"); after+=("${answered[1]}")
  echo "drawing $number: $digit, $way: ink $l0,$t0-$r0,$b0 -> $l1,$t1-$r1,$b1; answered ${answered[0]}, fitted ${answered[1]}"
  line=$now
  # Clear (Button1 at 130, 150, 75 x 25).
  xdotool mousemove --sync $((X + 167)) $((Y + 162)) click 1
  sleep 0.05
done 3< <(sed -n '/^__DIGITS__$/,$ { /^[0-9]/p }' "$(dirname "$script")/drive_digits.sh")

"$closer" "$wid"
expect_clean_exit "after WM_DELETE_WINDOW"

right_before=0 right_after=0
printf '%3s  %-5s  %-22s %-8s %s\n' "#" drawn way answered "after Fit"
for i in "${!drawn[@]}"; do
  [ "${before[$i]}" = "${drawn[$i]}" ] && right_before=$((right_before + 1))
  [ "${after[$i]}" = "${drawn[$i]}" ] && right_after=$((right_after + 1))
  printf '%3d  %-5s  %-22s %-8s %s\n' $((i + 1)) "${drawn[$i]}" "${ways[$i]}" "${before[$i]}" "${after[$i]}"
done
total=${#drawn[@]}
[ "$total" = 30 ] || fail "$total drawings, expected 30"
echo "right before Fit: $right_before of $total, after Fit: $right_after of $total"
exit 0
