#!/usr/bin/env bash
# Every installed program answers --help and --version on the terminal: no
# display is needed, no window opens, nothing is written in the current
# folder, and an answer that cannot be written is an error.
#
# Usage: info_options_test.sh NAME=PROGRAM...   (NAME: what --version names)
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for pair in "$@"; do
  name=${pair%%=*}
  program=${pair#*=}
  for option in --help --version; do
    rm -rf "$work/cwd"
    mkdir "$work/cwd"
    status=0
    (cd "$work/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option") \
      >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 0 ] || fail "$name $option: status $status: $(head -c 300 "$work/err")"
    [ -z "$(ls -A "$work/cwd")" ] || fail "$name $option left: $(ls -A "$work/cwd")"
    case $option in
      --help) grep -q "^Usage: $name " "$work/out" || fail "$name --help: $(head -n 2 "$work/out")" ;;
      --version)
        grep -qx "$name (Ormiquent Vintreloq) [0-9][0-9.]*" "$work/out" || fail "$name --version: $(cat "$work/out")"
        ;;
    esac
  done
  if [ -e /dev/full ]; then
    status=0
    (cd "$work" && env -u DISPLAY "$program" --help) >/dev/full 2>/dev/null || status=$?
    [ "$status" != 0 ] || fail "$name --help >/dev/full succeeded"
  fi
done

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "info options: PASS"
