#!/usr/bin/env bash
# End-to-end: the outputs view in the real window, started the way the menu
# entry's action "Show the neurons' outputs" starts it (its Exec line: the
# launcher with --outputs, on the default weights). A digit drawn and Return
# pressed: the answer line gets a digit and the winner's line a framed bar.
# A right click on another line and MustBeOne from its menu train that
# neuron; New Net answered No changes nothing; at close only the trained
# neuron's file differs from the defaults. Then F9: remembered for the
# next start, without the option.
#
# Usage: outputs_view.sh PATH/TO/Ormiquent PATH/TO/wm_delete_window PATH/TO/launcher WEIGHTS DESKTOP_ENTRY
set -euo pipefail

program=$(realpath "$1")
closer=$(realpath "$2")
launcher=$(realpath "$3")
weights=$(realpath "$4")
entry=$(realpath "$5")
. "$(dirname "$(realpath "$0")")/common.sh"
run_under_xvfb "$0" "$program" "$closer" "$launcher" "$weights" "$entry"

# ---- inside the X server ------------------------------------------------
work=$E2E_WORK
export ORMIQUENT_HOME="$work/run" ORMIQUENT_PROGRAM="$program" ORMIQUENT_WEIGHTS="$weights"
settings="$XDG_CONFIG_HOME/ormiquent/ormiquent.conf"
highlight=308CC6  # the winner's bar: the style's highlight colour

# Starts the launcher with the given arguments and finds the window: its
# client area at X, Y.
start() {
  "$launcher" "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
  trap 'kill "$program_pid" 2>/dev/null || true' EXIT
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ormiquent Vintreloq by Pelthorn$' | head -n 1) \
    || fail "the window did not appear ($*)"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  [ "$WIDTH" = 369 ] && [ "$HEIGHT" = 215 ] || fail "client area ${WIDTH}x$HEIGHT, expected 369x215"
}

close() {
  "$closer" "$wid"
  expect_clean_exit "$1"
}

# The colours of a rectangle of the screen: W H LEFT TOP, in the window.
colours_at() {
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "$1x$2+$((X + $3))+$((Y + $4))" +repage -format %c histogram:info:- \
    | sed -n 's/.*#\([0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' '
}

# The list (ListBox1 at 211, 8, 150 x 169) shows its white ground below its
# ten lines; hidden, the window's own colour is there.
list_shown() {
  [ "$(colours_at 100 10 240 160)" = "FFFFFF " ]
}

# Line n of the list: its middle, in the window.
line_y() { echo $((8 + 2 + 13 * $1 + 6)); }

# ---- the view from the menu entry's action ----
action=$(sed -n "/^\[Desktop Action outputs\]/,/^\[/ p" "$entry")
grep -qx "Name=Show the neurons' outputs" <<<"$action" || fail "the entry has no action \"Show the neurons' outputs\""
grep -q "^Actions=.*\boutputs;" "$entry" || fail "the entry does not list its outputs action"
exec_line=$(sed -n 's/^Exec=//p' <<<"$action")
[[ $exec_line == "ormiquent "* ]] || fail "the action runs '$exec_line', not the launcher"
read -r -a arguments <<<"${exec_line#ormiquent }"
start "${arguments[@]}"
for n in 0 1 2 3 4 5 6 7 8 9; do
  cmp -s "$ORMIQUENT_HOME/$n.hlt" "$weights/$n.hlt" || fail "$n.hlt is not the default's copy"
done
list_shown || fail "--outputs: the list is not shown"

draw_zero $((X + 2)) $((Y + 15))
xdotool key Return
sleep 0.3
answer=$(read_answer_line) || fail "could not read Edit1's selection"
echo "Edit1: '$answer'"
[[ $answer =~ ^[0-9]$ ]] || fail "Edit1 reads '$answer', expected one digit"

# Only the winner's line has a bar in the highlight colour.
for n in 0 1 2 3 4 5 6 7 8 9; do
  bar=$(colours_at 50 9 307 $(($(line_y $n) - 4)))
  if [ "$n" = "$answer" ]; then
    [[ $bar == *$highlight* ]] || fail "the winner's line $n shows no highlighted bar: $bar"
  else
    [[ $bar != *$highlight* ]] || fail "line $n is marked too: $bar"
  fi
done

# Train another neuron toward +1 on this drawing: choose its line, and from
# its menu (opened by a right click) the first item, MustBeOne.
trained=$(((answer + 3) % 10))
xdotool mousemove --sync $((X + 250)) $((Y + $(line_y $trained))) click 1
sleep 0.2
xdotool click 3
sleep 0.5
xdotool key Down Return
sleep 0.5

# New Net (Button3 at 130, 8, 75 x 25) asks in a real box; No keeps the net.
xdotool mousemove --sync $((X + 167)) $((Y + 20)) click 1
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ormiquent$' | head -n 1) \
  || fail "New Net did not ask"
eval "$(xdotool getwindowgeometry --shell --prefix BOX_ "$box")"
xdotool mousemove $((BOX_X + BOX_WIDTH / 2)) $((BOX_Y + BOX_HEIGHT / 2))
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Ormiquent$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Ormiquent$' >/dev/null 2>&1 && fail "the question did not go on Escape"
close "after training"

for n in 0 1 2 3 4 5 6 7 8 9; do
  if [ "$n" = "$trained" ]; then
    cmp -s "$ORMIQUENT_HOME/$n.hlt" "$weights/$n.hlt" && fail "$n.hlt was not trained"
  else
    cmp -s "$ORMIQUENT_HOME/$n.hlt" "$weights/$n.hlt" || fail "$n.hlt changed; only $trained.hlt was trained"
  fi
done
[ "$(stat -c %s "$ORMIQUENT_HOME/$trained.hlt")" = 3204 ] || fail "$trained.hlt is not whole"
echo "trained neuron $trained; New Net answered No"

# ---- F9, remembered ----
start
list_shown && fail "without the option the view was shown: the option is for that start only"
xdotool mousemove --sync $((X + 60)) $((Y + 80))
xdotool key F9
sleep 0.3
list_shown || fail "F9 did not show the list"
close "after F9"
grep -qx 'outputsShown=true' "$settings" || fail "F9 was not kept: $(cat "$settings" 2>&1)"

start
list_shown || fail "the view was not shown again on the next start"
xdotool mousemove --sync $((X + 60)) $((Y + 80))
xdotool key F9
sleep 0.3
list_shown && fail "F9 did not hide the list"
close "after F9 again"
grep -qx 'outputsShown=false' "$settings" || fail "F9 was not kept: $(cat "$settings")"
echo "e2e outputs view: PASS"
