#!/usr/bin/env bash
# End-to-end, as a new user meets the program: build the Debian package,
# check it with lintian (any error or warning fails), install it with apt-get
# without recommended packages, make a throw-away user with an empty home, start
# the menu entry's command as that user in a real X server, draw a "1" and a
# "0", pressing Response after each, read the answers, close the window, and find the ten weight
# files in that user's ~/.local/share/ormiquent. The package and the user are
# removed afterwards. Needs root; skipped (77) otherwise, and skipped when
# the package is already installed here, so as not to remove it.
#
# Usage: package.sh BUILD_DIR PATH/TO/wm_delete_window
set -euo pipefail

app_id=io.github.ormiquent.vintreloq
entry=/usr/share/applications/$app_id.desktop
defaults=/usr/share/ormiquent/weights
here=$(dirname "$(realpath "$0")")

if [ "${1:-}" = --as-user ]; then
  # ---- as the new user, inside an X server (run_under_xvfb) --------------
  shift
  . "$here/common.sh"
  run_under_xvfb "$0" --as-user "$@"
  closer=$1
  # The main entry's command, not its actions' (Teach my handwriting).
  exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=//p' "$entry")
  echo "starting the menu entry's command: $exec_line"
  cd /
  # exec keeps the pid through the launcher's own exec into the program.
  sh -c "exec $exec_line" >"$E2E_WORK/program.log" 2>&1 &
  program_pid=$!
  trap 'kill "$program_pid" 2>/dev/null || true' EXIT

  wid=$(timeout 20 xdotool search --sync --name '^Ormiquent Vintreloq by Pelthorn$' | head -n 1) \
    || fail "the window did not appear: $(cat "$E2E_WORK/program.log")"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"

  # The window's own icon, and the class a dock matches to StartupWMClass.
  icon=$(xprop -id "$wid" _NET_WM_ICON)
  case $icon in *"Icon ("*) ;; *) fail "the window has no icon: ${icon:0:200}" ;; esac
  class=$(xprop -id "$wid" WM_CLASS)
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  case $class in *"\"$wm_class\""*) ;; *) fail "WM_CLASS is $class, the entry says $wm_class" ;; esac

  # The tablet at (2, 15), Response at (130, 119), Clear at (130, 150),
  # Edit1 at (0, 183). Untrained neurons answer 0 to anything: a "1" first
  # shows that the default weights are at work.
  tx=$((X + 2)) ty=$((Y + 15))
  xdotool mousemove --sync $((tx + 60)) $((ty + 25)) mousedown 1
  for py in $(seq 35 10 135); do xdotool mousemove --sync $((tx + 60)) $((ty + py)); done
  xdotool mouseup 1
  xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
  xdotool mousemove --sync $((X + 167)) $((Y + 162)) click 1
  draw_zero "$tx" "$ty"
  xdotool mousemove --sync $((X + 167)) $((Y + 131)) click 1
  sleep 0.3
  answer=$(read_answer_line) || fail "could not read the answer line"
  echo "answer line: '$answer'"
  [ "$answer" = 10 ] || fail "the answer line reads '$answer', expected '10'"

  "$closer" "$wid"
  expect_clean_exit "after WM_DELETE_WINDOW"

  # The program read the default weights and saved them back unchanged.
  workdir=$HOME/.local/share/ormiquent
  for n in 0 1 2 3 4 5 6 7 8 9; do
    cmp -s "$defaults/$n.hlt" "$workdir/$n.hlt" || fail "$workdir/$n.hlt is not the default"
  done
  count=$(find "$workdir" -mindepth 1 | wc -l)
  [ "$count" = 10 ] || fail "$workdir holds $count entries, expected the ten weight files"
  exit 0
fi

# ---- as root -------------------------------------------------------------
build=$(realpath "$1")
closer=$(realpath "$2")
skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "e2e: FAIL: $*" >&2
  exit 1
}
[ "$(id -u)" = 0 ] || skip "installing a package and adding a user need root"
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian apt-get apt-cache useradd userdel runuser xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian: dpkg-dev file lintian passwd util-linux x11-utils)"
done
if dpkg-query -W -f='${Status}' ormiquent 2>/dev/null | grep -q "ok installed"; then
  skip "the ormiquent package is installed on this machine; the test would remove it"
fi

work=$(mktemp -d)
chmod 755 "$work"
user=ormiq-e2e-$$
home=/home/$user
installed=0
cleanup() {
  # The user's last processes may still be ending: wait for them a little.
  for _ in $(seq 50); do
    id "$user" >/dev/null 2>&1 || break
    userdel -r "$user" >/dev/null 2>&1 || sleep 0.2
  done
  if id "$user" >/dev/null 2>&1; then
    echo "e2e: could not remove the user $user" >&2
  fi
  rm -rf "$home"
  if [ "$installed" = 1 ]; then
    apt-get purge -y -qq -o DPkg::Lock::Timeout=300 ormiquent >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The package, made in its own folder: the build tree's files are only read.
echo "building the package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
  || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
debs=("$work/package"/*.deb)
if [ "${#debs[@]}" != 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "cpack made no single .deb: ${debs[*]}"
fi
deb=${debs[0]}
echo "package: ${deb##*/}"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for file in ./usr/bin/ormiquent ./usr/bin/ormiquent-trainer \
            ./usr/lib/ormiquent/Ormiquent ./usr/lib/ormiquent/ormiquent-teach \
            ./usr/share/man/man1/ormiquent.1.gz ./usr/share/man/man1/ormiquent-trainer.1.gz \
            ./usr/share/doc/ormiquent/copyright ./usr/share/doc/ormiquent/changelog.gz \
            ".$entry" "./usr/share/metainfo/$app_id.metainfo.xml" \
            "./usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
            "./usr/share/icons/hicolor/48x48/apps/$app_id.png" \
            "./usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
  grep -qxF "$file" <<<"$contents" || fail "the package lacks $file"
done
# Only the launcher and the trainer are commands: the window programs,
# started from elsewhere, would leave weight files in any folder.
on_path=$(grep '^\./usr/bin/.' <<<"$contents" | sort | tr '\n' ' ')
[ "$on_path" = "./usr/bin/ormiquent ./usr/bin/ormiquent-trainer " ] || fail "on the PATH: $on_path"
# The maintainers' experiments stay in the build folder.
! grep -q "adapt-trial" <<<"$contents" || fail "the package holds the maintainers' ormiquent-adapt-trial"
for n in 0 1 2 3 4 5 6 7 8 9; do
  grep -qxF ".$defaults/$n.hlt" <<<"$contents" \
    || fail "the package lacks the default weights $n.hlt: data/weights must hold 0.hlt ... 9.hlt"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6widgets6 <<<"$depends" || fail "the run-time dependencies were not found: '$depends'"

echo "lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(cat "$work/lintian.log")"
cat "$work/lintian.log"

echo "installing it without recommended packages"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
  >"$work/apt.log" 2>&1 || fail "apt-get install failed: $(tail -n 20 "$work/apt.log")"
for command in ormiquent ormiquent-trainer; do
  [ "$(command -v "$command")" = "/usr/bin/$command" ] || fail "no /usr/bin/$command after installing"
  "$command" --version | grep -q "^$command (Ormiquent Vintreloq) " || fail "$command --version"
done
# Qt finds its X11 platform plugin at run time: the package that has it must
# come with the package's own dependencies, not only as a recommendation,
# even where everything is installed already.
xcb=$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)
[ -n "$xcb" ] || fail "no X11 platform plugin installed"
owner=$(dpkg-query -S "$xcb" | cut -d: -f1)
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
            --no-replaces --no-enhances ormiquent | grep -v '^ ' | sed 's/:.*//' | sort -u)
grep -qxF "$owner" <<<"$closure" || fail "$owner ($xcb) is not among the package's dependencies"

# A new user with an empty home, as a desktop session would have it.
useradd --no-create-home --home-dir "$home" --shell /bin/sh --user-group "$user"
install -d -o "$user" -g "$user" -m 700 "$home"
cp "$0" "$here/common.sh" "$closer" "$work/"
chmod 755 "$work"/*

status=0
runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin \
  LANG=C.UTF-8 bash "$work/package.sh" --as-user "$work/${closer##*/}" || status=$?
[ "$status" = 0 ] || fail "the run as $user failed"
echo "e2e: PASS"
