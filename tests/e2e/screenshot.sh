#!/usr/bin/env bash
# Makes the README's pictures: the real Ormiquent under Xvfb, a "0" drawn on
# the tablet, Response pressed once; or, with "blank", the window as it opens,
# the guide on the tablet; or, with "outputs", the outputs view on the
# default weights after Response on a drawn "4". With openbox installed the
# picture has the window's frame and caption; without it, the client area
# alone.
#
# Usage: screenshot.sh PATH/TO/Ormiquent OUTPUT.png [blank|outputs]
set -euo pipefail

program=$(realpath "$1")
output=$(realpath -m "$2")
mode=${3:-drawn}
here=$(dirname "$(realpath "$0")")
. "$here/common.sh"

if [ "${SHOT_INNER:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -m 700 "$work/runtime" "$work/run"
  export SHOT_INNER=1 SHOT_WORK="$work" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$program" "$output" "$mode"
  exit $?
fi

cd "$SHOT_WORK/run"
# Settings of its own: the user's would decide whether the outputs show.
export XDG_CONFIG_HOME="$SHOT_WORK/config"
options=()
if [ "$mode" = outputs ]; then
  cp "$here"/../../data/weights/?.hlt .
  options=(--outputs)
fi
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  sleep 1
fi
"$program" "${options[@]}" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Ormiquent Vintreloq by Pelthorn$' | head -n 1)
sleep 1
# xwininfo, not getwindowgeometry: the latter is off under a reparenting
# window manager.
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
tx=$((X + 2)); ty=$((Y + 15))

case $mode in
  blank) ;;
  outputs)
    printf '70 20\n30 100\n95 100\n' | drag_along "$tx" "$ty"
    printf '75 60\n75 145\n' | drag_along "$tx" "$ty"
    xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
    ;;
  *)
    draw_zero "$tx" "$ty"
    xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
    ;;
esac
# Away from the window, where no tooltip comes up.
xdotool mousemove --sync $((X + 500)) $((Y + 60))
sleep 0.5

L=0 R=0 T=0 B=0
extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
[ -n "$extents" ] && IFS=, read -r L R T B <<<"$extents"
import -window root -crop "$((369 + L + R))x$((215 + T + B))+$((X - L))+$((Y - T))" +repage "$output"
echo "screenshot: $output"
