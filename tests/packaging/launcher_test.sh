#!/usr/bin/env bash
# The launcher, installed in a throw-away prefix with a stand-in program that
# records where it ran and with which arguments. Every path has a space in it.
#
# Usage: launcher_test.sh PATH/TO/BUILD/packaging/ormiquent
set -euo pipefail
shopt -s nullglob

launcher=$(realpath "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $case_name: $*" >&2
  failures=$((failures + 1))
}

# The installed layout: bin/ormiquent, lib/ormiquent/Ormiquent and
# ormiquent-teach, share/ormiquent/weights.
prefix="$root/pre fix"
programs="$prefix/lib/ormiquent"
mkdir -p "$prefix/bin" "$programs" "$prefix/share/ormiquent/weights"
cp "$launcher" "$prefix/bin/ormiquent"
cat >"$programs/Ormiquent" <<'EOF'
#!/bin/sh
pwd >"$RECORD"
for a in "$@"; do printf '%s\n' "$a" >>"$RECORD"; done
EOF
# The teach program records the same way, marked as itself, with the
# default weights' folder it was told.
{ echo '#!/bin/sh'; echo 'echo "teach ${ORMIQUENT_WEIGHTS:-}" >"$RECORD.who"'; tail -n +2 "$programs/Ormiquent"; } >"$programs/ormiquent-teach"
chmod +x "$prefix/bin/ormiquent" "$programs/Ormiquent" "$programs/ormiquent-teach"
for n in 0 1 2 3 4 5 6 7 8 9; do
  printf 'default %s' "$n" >"$prefix/share/ormiquent/weights/$n.hlt"
done
export RECORD="$root/record"

# Runs the launcher with a clean environment plus the given assignments; its
# exit status in $status, its errors in $root/stderr.
# Usage: launch VAR=VALUE... -- ARGS...
launch() {
  local env=(PATH=/usr/bin:/bin RECORD="$RECORD")
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  rm -f "$RECORD" "$RECORD.who"
  status=0
  (cd "${launch_from:-/}" && exec ${launch_prefix:-} env -i "${env[@]}" "${launcher_path:-$prefix/bin/ormiquent}" "$@") \
    2>"$root/stderr" || status=$?
}

umask 022

# The program ran in $1 with the arguments $2...
expect_ran_in() {
  local dir=$1
  shift
  if [ "$status" != 0 ] || [ ! -f "$RECORD" ]; then
    fail "the program did not run (status $status): $(cat "$root/stderr")"
    return
  fi
  diff <(printf '%s\n' "$(cd "$dir" && pwd -P)" "$@") "$RECORD" >/dev/null \
    || fail "ran as: $(tr '\n' '|' <"$RECORD"), expected in $dir with: $*"
}

# $1 holds exactly the ten default weight files.
expect_defaults_in() {
  local n
  for n in 0 1 2 3 4 5 6 7 8 9; do
    cmp -s "$prefix/share/ormiquent/weights/$n.hlt" "$1/$n.hlt" || fail "$n.hlt is not the default"
  done
  local all=("$1"/* "$1"/.[!.]*)
  [ "${#all[@]}" = 10 ] || fail "$1 holds: ${all[*]##*/}"
}

case_name="empty home: folder made, defaults copied, arguments passed"
home="$root/home one"
mkdir "$home"
# shellcheck disable=SC2016  # a literal $ and * that no shell may expand
odd='$x *'
launch HOME="$home" -- "a b" "" "$odd"
expect_defaults_in "$home/.local/share/ormiquent"
expect_ran_in "$home/.local/share/ormiquent" "a b" "" "$odd"
[ "$(stat -c %a "$home/.local/share/ormiquent/3.hlt")" = 644 ] || fail "3.hlt is not readable as a plain file is"

case_name="second start keeps what the program saved"
printf 'trained' >"$home/.local/share/ormiquent/4.hlt"
launch HOME="$home" --
[ "$(cat "$home/.local/share/ormiquent/4.hlt")" = trained ] || fail "4.hlt was replaced"
expect_ran_in "$home/.local/share/ormiquent"

case_name="one file of the ten is enough to keep the folder as it is"
home="$root/home two"
mkdir -p "$home/.local/share/ormiquent"
printf 'mine' >"$home/.local/share/ormiquent/7.hlt"
launch HOME="$home" --
[ "$(ls -A "$home/.local/share/ormiquent")" = 7.hlt ] || fail "defaults were copied beside 7.hlt"
[ "$(cat "$home/.local/share/ormiquent/7.hlt")" = mine ] || fail "7.hlt was replaced"

case_name="XDG_DATA_HOME is honoured"
home="$root/home three"
mkdir "$home"
launch HOME="$home" XDG_DATA_HOME="$root/data home" --
expect_defaults_in "$root/data home/ormiquent"
expect_ran_in "$root/data home/ormiquent"
[ ! -e "$home/.local" ] || fail "the folder was made under HOME too"

case_name="a relative XDG_DATA_HOME is ignored"
launch HOME="$home" XDG_DATA_HOME="relative" --
expect_ran_in "$home/.local/share/ormiquent"

case_name="ORMIQUENT_HOME wins over XDG_DATA_HOME"
launch HOME="$home" XDG_DATA_HOME="$root/data home" ORMIQUENT_HOME="$root/own folder" --
expect_defaults_in "$root/own folder"
expect_ran_in "$root/own folder"

case_name="started through a link elsewhere, the installed files are still found"
mkdir "$root/link dir"
ln -s "$prefix/bin/ormiquent" "$root/link dir/ormiquent"
launcher_path="$root/link dir/ormiquent" launch HOME="$root/home four" -- x
expect_defaults_in "$root/home four/.local/share/ormiquent"
expect_ran_in "$root/home four/.local/share/ormiquent" x

case_name="program and defaults from the overrides a source tree uses"
mkdir -p "$root/tree/weights"
cp "$programs/Ormiquent" "$root/tree/Program"
printf 'tree' >"$root/tree/weights/0.hlt"
for n in 1 2 3 4 5 6 7 8 9; do printf 'tree %s' "$n" >"$root/tree/weights/$n.hlt"; done
launch HOME="$root/home five" ORMIQUENT_PROGRAM="$root/tree/Program" \
  ORMIQUENT_WEIGHTS="$root/tree/weights" --
[ "$(cat "$root/home five/.local/share/ormiquent/0.hlt")" = tree ] || fail "0.hlt is not the tree's"
expect_ran_in "$root/home five/.local/share/ormiquent"

case_name="no default weights: said so, the program still starts"
launch HOME="$root/home six" ORMIQUENT_WEIGHTS="$root/nowhere" --
grep -q "no default weights" "$root/stderr" || fail "no message: $(cat "$root/stderr")"
expect_ran_in "$root/home six/.local/share/ormiquent"
[ -z "$(ls -A "$root/home six/.local/share/ormiquent")" ] || fail "files appeared"

case_name="a folder that cannot be made: an error, and the program does not start"
touch "$root/plain file"
launch HOME="$root/home seven" ORMIQUENT_HOME="$root/plain file/ormiquent" --
[ "$status" != 0 ] || fail "the launcher succeeded"
[ ! -e "$RECORD" ] || fail "the program ran"
grep -q "cannot make the working folder" "$root/stderr" || fail "message: $(cat "$root/stderr")"

case_name="a copy that fails leaves no weight files behind"
# A file-size limit below the size of one default file makes its copy fail.
home="$root/home eight"
mkdir -p "$root/big/weights"
for n in 0 1 2 3 5 6 7 8 9; do printf 'big %s' "$n" >"$root/big/weights/$n.hlt"; done
head -c 5000 /dev/zero >"$root/big/weights/4.hlt"
trap '' XFSZ
launch_prefix="prlimit --fsize=2048" launch HOME="$home" ORMIQUENT_WEIGHTS="$root/big/weights" --
trap - XFSZ
[ "$status" != 0 ] || fail "the launcher succeeded"
[ ! -e "$RECORD" ] || fail "the program ran"
[ -z "$(ls -A "$home/.local/share/ormiquent")" ] || fail "files were left: $(ls -A "$home/.local/share/ormiquent")"
grep -q "cannot copy the default weights" "$root/stderr" || fail "message: $(cat "$root/stderr")"

case_name="a link that leads nowhere counts as a weight file, as the program counts it"
home="$root/home eleven"
mkdir -p "$home/.local/share/ormiquent"
ln -s "moved away/3.hlt" "$home/.local/share/ormiquent/3.hlt"
launch HOME="$home" --
expect_ran_in "$home/.local/share/ormiquent"
[ "$(ls -A "$home/.local/share/ormiquent")" = 3.hlt ] || fail "defaults were copied beside the link"

case_name="links planted under names of temporary files are never written through"
home="$root/home twelve"
work="$home/.local/share/ormiquent"
mkdir -p "$work"
printf 'precious' >"$root/victim"
for name in .0.hlt.part .ormiquent-change.part .0.hlt.ormiquent-new-AAAAAA; do
  ln -s "$root/victim" "$work/$name"
done
launch HOME="$home" --
expect_ran_in "$work"
[ "$(cat "$root/victim")" = precious ] || fail "the file a planted link leads to was written"
for n in 0 1 2 3 4 5 6 7 8 9; do
  cmp -s "$prefix/share/ormiquent/weights/$n.hlt" "$work/$n.hlt" || fail "$n.hlt is not the default"
done

case_name="a relative ORMIQUENT_HOME, '-' too, is a folder where the launcher started"
mkdir "$root/start"
for relative in - "rel dir"; do
  launch_from="$root/start" launch HOME="$root/home thirteen" ORMIQUENT_HOME="$relative" --
  expect_defaults_in "$root/start/$relative"
  expect_ran_in "$root/start/$relative"
done

case_name="a copy cut off after its record is left to the program, which finishes it"
home="$root/home fourteen"
work="$home/.local/share/ormiquent"
mkdir -p "$work"
printf 'default 0' >"$work/.0.hlt.ormiquent-new-AbCdEf"
printf 'ormiquent change 1\nwhat copy of the default weights\nstate committed\ncreate\t.0.hlt.ormiquent-new-AbCdEf\t0.hlt\n' \
  >"$work/.ormiquent-change"
launch HOME="$home" --
expect_ran_in "$work"
[ "$(ls -A "$work" | tr '\n' ' ')" = ".0.hlt.ormiquent-new-AbCdEf .ormiquent-change " ] \
  || fail "the launcher touched the record's files: $(ls -A "$work")"

case_name="a folder without weights that another program keeps: told to try again, the program not started"
home="$root/home fifteen"
work="$home/.local/share/ormiquent"
mkdir -p "$work"
# The holder is the process that keeps the lock, so that killing it lets go;
# it keeps it far longer than the launcher waits.
(exec 8<"$work" && flock -x 8 && exec sleep 60) >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do flock -n -s "$work" true || break; sleep 0.05; done
launch HOME="$home" ORMIQUENT_LOCK_WAIT=1 --
[ "$status" != 0 ] || fail "the launcher claimed success"
# Started there, the program would run untrained and save untrained neurons
# as it closes, which no later start would replace.
[ ! -f "$RECORD" ] || fail "the program was started in a folder without weights"
for said in "$work" "another ormiquent start" "try again"; do
  grep -q -F "$said" "$root/stderr" || fail "message without \"$said\": $(cat "$root/stderr")"
done
[ -z "$(ls -A "$work")" ] || fail "files appeared: $(ls -A "$work")"
kill "$holder"
wait "$holder" 2>/dev/null || true
launch HOME="$home" ORMIQUENT_LOCK_WAIT=1 --
expect_defaults_in "$work"
expect_ran_in "$work"

case_name="a launcher killed while a tool of its copy runs leaves the folder free at once"
home="$root/home sixteen"
work="$home/.local/share/ormiquent"
mkdir -p "$work"
# A stand-in cat kills the launcher alone and lives on, as a tool can: the
# next start (which takes the folder's lock as a program's start does, not
# waiting) must not find the lock still held through it.
shims="$root/shims sixteen"
mkdir "$shims"
cat >"$shims/cat" <<'EOF'
#!/bin/sh
launcher=$PPID
kill -KILL "$launcher"
for _ in $(seq 250); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.02; done
if flock -n -x "$WORK" true; then echo free; else echo held; fi >"$PROBE.part"
mv "$PROBE.part" "$PROBE"
EOF
chmod +x "$shims/cat"
launch HOME="$home" PATH="$shims:/usr/bin:/bin" WORK="$work" PROBE="$root/probe" --
[ "$status" != 0 ] || fail "the launcher was not killed"
for _ in $(seq 250); do [ ! -f "$root/probe" ] || break; sleep 0.02; done
[ "$(cat "$root/probe" 2>/dev/null)" = free ] \
  || fail "the folder's lock outlived the launcher: $(cat "$root/probe" 2>/dev/null || echo no answer)"

case_name="--teach opens the teach window in the working folder, with the defaults copied"
home="$root/home nine"
mkdir "$home"
launch HOME="$home" -- --teach "x y"
expect_defaults_in "$home/.local/share/ormiquent"
expect_ran_in "$home/.local/share/ormiquent" "x y"
[ -f "$RECORD.who" ] || fail "the recogniser ran, not the teach program"

case_name="--restore-weights, with or without a set, goes to the teach program as it is"
for option in --restore-weights --restore-weights=original --restore-weights=last; do
  launch HOME="$home" -- "$option"
  expect_ran_in "$home/.local/share/ormiquent" "$option"
  # It names the weights the program came with by comparing them.
  told=$(cat "$RECORD.who" 2>/dev/null) || told=nothing
  [ "$(cd "${told#teach }" 2>/dev/null && pwd -P)" = "$(cd "$prefix/share/ormiquent/weights" && pwd -P)" ] \
    || fail "$option: the teach program was told: $told"
done

case_name="--outputs goes to the recogniser as it is"
launch HOME="$home" -- --outputs
expect_ran_in "$home/.local/share/ormiquent" --outputs
[ ! -f "$RECORD.who" ] || fail "the teach program ran"

case_name="--auto-fit and --no-auto-fit go to the recogniser as they are"
for option in --auto-fit --no-auto-fit; do
  launch HOME="$home" -- "$option"
  expect_ran_in "$home/.local/share/ormiquent" "$option"
  [ ! -f "$RECORD.who" ] || fail "$option: the teach program ran"
done

case_name="other arguments still go to the recogniser"
launch HOME="$home" -- x --teach
expect_ran_in "$home/.local/share/ormiquent" x --teach
[ ! -f "$RECORD.who" ] || fail "the teach program ran"

case_name="--help and --version answer without a folder or the program"
for option in --help -h --version; do
  launch HOME="$root/home ten" -- "$option" x
  [ "$status" = 0 ] || fail "$option: status $status: $(cat "$root/stderr")"
  [ ! -e "$RECORD" ] || fail "$option: the program ran"
  [ ! -e "$root/home ten" ] || fail "$option: the working folder was made"
done
help=$(env -i PATH=/usr/bin:/bin HOME="$root/home ten" "$prefix/bin/ormiquent" --help)
for option in --teach --restore-weights --restore-weights=last --restore-weights=original --outputs --auto-fit --no-auto-fit --help --version; do
  grep -q -- "^  $option\|, $option" <<<"$help" || fail "--help does not list $option"
done
version=$(env -i PATH=/usr/bin:/bin "$prefix/bin/ormiquent" --version)
[[ $version =~ ^ormiquent\ .*\ [0-9]+\.[0-9]+ ]] || fail "--version says: $version"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "launcher: PASS"
