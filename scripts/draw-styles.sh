#!/usr/bin/env bash
# Draws the styles some hands give their digits and the training sets rarely
# show, as the window's tablet holds them (120 x 160, black on white, the
# 16-pixel round pen), into OUT/1 ... OUT/9 for `ormiquent-trainer evaluate
# --data OUT --part all`: 1s with flags of several lengths and angles (one
# with a base), plain and slanted 1s, 7s plain, with a bar, curved and hooked,
# open and closed 4s, 2s plain and looped, a 9 with a straight stem; each
# three times, 10 pixels left, centred and 10 pixels right. Needs ImageMagick.
#   $1  OUT, the folder to make (default: a new temporary one); its path is printed
set -euo pipefail
out="${1:-$(mktemp -d)}"
command -v convert >/dev/null || { echo "draw-styles: ImageMagick's convert is missing" >&2; exit 1; }

# draw DIGIT NAME STROKE...: each stroke "x,y x,y ..." in tablet pixels.
draw() {
  local digit=$1 name=$2 path="" stroke
  shift 2
  for stroke in "$@"; do path="$path M ${stroke// / L }"; done
  mkdir -p "$out/$digit"
  convert -size 120x160 xc:white -stroke black -strokewidth 16 -fill none \
    -draw "stroke-linecap round stroke-linejoin round path '$path'" -type bilevel "$out/$digit/$name.png"
}

for dx in -10 0 10; do
  x() { echo $(($1 + dx)); }
  draw 1 "flag-short$dx" "$(x 52),35 $(x 65),20 $(x 62),140"
  draw 1 "flag$dx" "$(x 45),42 $(x 65),20 $(x 62),140"
  draw 1 "flag-long$dx" "$(x 40),50 $(x 65),20 $(x 62),140"
  draw 1 "flag-slanted$dx" "$(x 45),45 $(x 70),20 $(x 55),140"
  draw 1 "flag-flat$dx" "$(x 40),35 $(x 65),20 $(x 65),140"
  draw 1 "flag-base$dx" "$(x 45),40 $(x 65),20 $(x 63),140" "$(x 45),140 $(x 82),140"
  draw 1 "plain$dx" "$(x 62),20 $(x 58),140"
  draw 7 "plain$dx" "$(x 25),25 $(x 95),25 $(x 50),140"
  draw 7 "bar$dx" "$(x 25),25 $(x 95),25 $(x 50),140" "$(x 45),82 $(x 90),82"
  draw 7 "curved$dx" "$(x 25),30 $(x 95),25 $(x 70),70 $(x 55),140"
  draw 7 "hooked$dx" "$(x 30),40 $(x 30),25 $(x 92),25 $(x 55),140"
  draw 4 "open$dx" "$(x 45),20 $(x 25),95 $(x 95),95" "$(x 78),45 $(x 78),140"
  draw 4 "closed$dx" "$(x 75),140 $(x 75),20 $(x 25),100 $(x 100),100"
  draw 2 "plain$dx" "$(x 30),45 $(x 45),22 $(x 75),22 $(x 88),45 $(x 80),75 $(x 30),140 $(x 95),140"
  draw 2 "looped$dx" "$(x 30),45 $(x 45),22 $(x 75),22 $(x 88),45 $(x 80),75 $(x 30),140 $(x 50),125 $(x 95),140"
  draw 9 "straight$dx" "$(x 86),50 $(x 60),22 $(x 32),45 $(x 60),78 $(x 86),55" "$(x 86),30 $(x 86),140"
done
echo "$out"
