#!/usr/bin/env bash
# The trainer's adapt against the real recogniser: refused while the
# recogniser runs in the weights' folder (it would write its old weights back
# when it closes), done with a backup once it has closed, and undone by
# --restore.
#
# Usage: adapt_command_test.sh TRAINER RECOGNISER WEIGHTS_DIR
set -euo pipefail
trainer=$(realpath "$1") recogniser=$(realpath "$2") shipped=$(realpath "$3")
root=$(mktemp -d)
recogniser_pid=
cleanup() {
  [ -z "$recogniser_pid" ] || kill "$recogniser_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work="$root/my folder"
mkdir -p "$work"
cp "$shipped"/[0-9].hlt "$work/"
# Two drawings of each digit the way the teach window keeps them.
for d in 0 1 2 3 4 5 6 7 8 9; do
  mkdir -p "$root/samples/$d"
  for k in 1 2; do
    convert -size 120x160 xc:white -stroke black -strokewidth 16 -fill none \
      -draw "line $((25 + 6 * d + 3 * k)),20 $((90 - 4 * d)),140" -type bilevel "$root/samples/$d/00$k.png"
  done
done
weights_are() { # dir-with-weights reference-dir
  for n in 0 1 2 3 4 5 6 7 8 9; do cmp -s "$1/$n.hlt" "$2/$n.hlt" || return 1; done
}

(cd "$work" && QT_QPA_PLATFORM=offscreen exec "$recogniser") >"$root/recogniser.log" 2>&1 &
recogniser_pid=$!
# Running means holding its folder: wait until an exclusive lock is refused.
for _ in $(seq 100); do
  flock -n -x "$work" true || break
  sleep 0.1
done
flock -n -x "$work" true && fail "the recogniser never held its folder: $(cat "$root/recogniser.log")"

status=0
"$trainer" adapt --samples "$root/samples" --weights "$work" >"$root/out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "adapt beside a running recogniser exited $status: $(cat "$root/out")"
grep -q "Close it first" "$root/out" || fail "message: $(cat "$root/out")"
weights_are "$work" "$shipped" || fail "the weights changed while the recogniser ran"
[ ! -e "$work/backup" ] || fail "a backup was made"

kill "$recogniser_pid"
wait "$recogniser_pid" 2>/dev/null || true
recogniser_pid=

"$trainer" adapt --samples "$root/samples" --weights "$work" >"$root/out" 2>&1 || fail "adapt: $(cat "$root/out")"
grep -q "Right before: .* of 20" "$root/out" || fail "no before figure: $(cat "$root/out")"
grep -q "Right after: .* of 20" "$root/out" || fail "no after figure: $(cat "$root/out")"
weights_are "$work/backup/last" "$shipped" || fail "the last backup is not the previous weights"
weights_are "$work/backup/first" "$shipped" || fail "the first backup is not the previous weights"
weights_are "$work" "$shipped" && fail "the weights did not change"

"$trainer" adapt --weights "$work" --restore >"$root/out" 2>&1 || fail "restore: $(cat "$root/out")"
weights_are "$work" "$shipped" || fail "--restore did not put the previous weights back"
echo "adapt command: PASS"
