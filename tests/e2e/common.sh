# Shared by the end-to-end scripts: run a script again inside its own Xvfb,
# fail with a message, draw a "0", answer an error box, wait for the program
# to end.
# shellcheck shell=bash

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }

# Re-runs the calling script (with its arguments) inside a fresh X server with
# a private working directory in $E2E_WORK; returns only inside that server.
# Usage: run_under_xvfb "$0" "$@"
run_under_xvfb() {
  [ "${E2E_INNER:-}" = 1 ] && return 0
  local script=$1
  shift
  for tool in xvfb-run xdotool xclip import convert; do
    command -v "$tool" >/dev/null || {
      echo "e2e: $tool is missing; scripts/install-deps.sh installs it" >&2
      exit 1
    }
  done
  local work status=0
  work=$(mktemp -d)
  mkdir -m 700 "$work/runtime" "$work/run"
  # Settings of its own: the user's could show the outputs view.
  export E2E_INNER=1 E2E_WORK="$work" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$work/config"
  unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$script" "$@" || status=$?
  rm -rf "$work"
  exit $status
}

# Holds the left button down along a path of "x y" lines read from standard
# input, in pixels from screen (ox, oy), then lets go: the pen goes down at
# the first point and moves in steps of at most 4 pixels, as a hand's mouse
# reports.
drag_along() {
  local ox=$1 oy=$2 first=1 px py
  while read -r px py; do
    if [ $first = 1 ]; then
      xdotool mousemove --sync $((ox + px)) $((oy + py)) mousedown 1
      first=0
    else
      xdotool mousemove --sync $((ox + px)) $((oy + py))
    fi
  done < <(awk '
    NF == 2 {
      if (n++ == 0) { printf "%d %d\n", $1 + 0.5, $2 + 0.5 }
      else {
        steps = int(sqrt(($1 - x) ^ 2 + ($2 - y) ^ 2) / 4) + 1
        for (i = 1; i <= steps; i++)
          printf "%d %d\n", x + ($1 - x) * i / steps + 0.5, y + ($2 - y) * i / steps + 0.5
      }
      x = $1; y = $2
    }')
  xdotool mouseup 1
  sleep 0.05
}

# Draws a "0" on the tablet whose top-left pixel is at screen (x, y): an oval.
draw_zero() {
  awk 'BEGIN { for (a = 0; a <= 360; a += 15) {
    r = a * 3.14159265 / 180; printf "%d %d\n", 60 + 30 * sin(r), 80 - 56 * cos(r) } }' | drag_along "$1" "$2"
}

# Answers the error box that is up (its title matches $box_title): the
# pointer over it gives it the keyboard (no window manager: focus follows the
# pointer), Return is OK.
answer_box() {
  local box
  box=$(timeout 20 xdotool search --sync --onlyvisible --name "$box_title" | head -n 1) \
    || fail "no error box came up ($1)"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$box")"
  echo "error box ($1): ${WIDTH}x$HEIGHT at $X,$Y"
  if [ -n "${E2E_ARTIFACTS:-}" ]; then  # pictures of the boxes, to look at
    import -window root -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage "$E2E_ARTIFACTS/box-$1.png"
  fi
  # No --sync: it waits for a motion that never comes when the pointer is
  # already there (both boxes come up centred in the same place).
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  sleep 0.3
  xdotool key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$box_title" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the error box ($1) did not close on Return"
}

# Starts the program in the background, its output in $E2E_WORK/program.log;
# it is killed if the script ends before expect_clean_exit has seen it end.
start_program() {
  "$1" >"$E2E_WORK/program.log" 2>&1 &
  program_pid=$!
  trap 'kill "$program_pid" 2>/dev/null || true' EXIT
}

# Waits up to 10 s for the program to end; fails if it does not, or if it
# ends with a status other than 0. Usage: expect_clean_exit WHEN
expect_clean_exit() {
  local status=0
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "the program did not end ($1)"
  trap - EXIT
  wait "$program_pid" || status=$?
  [ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$E2E_WORK/program.log")"
}

# Prints Edit1's whole text, read through the X PRIMARY selection it serves
# while it runs: a click into the line (Edit1 at 0, 183, 361 x 21 in the
# window at X, Y), select all, then the selection. Fails when nothing serves it.
read_answer_line() {
  xdotool mousemove --sync $((X + 180)) $((Y + 193)) click 1
  xdotool key --clearmodifiers ctrl+a
  sleep 0.3
  timeout 5 xclip -o -selection primary 2>/dev/null
}
