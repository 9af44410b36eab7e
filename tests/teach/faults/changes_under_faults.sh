#!/usr/bin/env bash
# One change of a working folder (Done, restore, or the launcher's first copy
# of the default weights) killed at each step, one after another, and failed
# at each step with a disk's error. After each run the next start of a
# program (change_driver recover, what every program does first) finishes or
# undoes what was cut off; then the folder must hold the old weights and
# backups or the new ones, byte for byte, and nothing else but temporary
# files of the "save" kind, which a later start removes by age. A run that
# says it succeeded must have left the new ones without any help. The new
# ones are what an undisturbed run makes: a neuron adapted from zeros, or a
# backup of zeros, is neither.
#
# Done and restore (one process): killed before each system call that
# changes a file (strace's injection; a kill before a call leaves the files
# as the call that changed them last did, so this reaches every state a kill
# can leave: a file just created is empty until its first write, where the
# kill comes), and failed at each system call on files, looks included: a
# disk error on a look is no "missing file".
# The launcher runs a tool for each step, and strace would count calls for
# each process on its own: stand-ins for its tools on PATH, counting across
# all of them, kill it (with all it runs) as each tool ends, and make each
# tool in turn fail.
#
# Usage: changes_under_faults.sh done|restore|seed CHANGE_DRIVER LAUNCHER DEFAULT_WEIGHTS
set -euo pipefail

scenario=$1
driver=$(realpath "$2") launcher=$(realpath "$3") defaults=$(realpath "$4")
command -v strace >/dev/null || {
  echo "strace is not installed (scripts/install-deps.sh --tests installs it): skipped"
  exit 77
}
# Under strace the leak checker of a sanitizer build cannot work (it traces
# the program itself): leaks are the undisturbed runs' and unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# A memory file system where there is one: the loops sync hundreds of times.
root=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $scenario: $*" >&2
  failures=$((failures + 1))
}

# What a folder holds (change_driver state): every name and kind, every
# file's hash; temporary files of saves left out, and empty folders (a kill
# can leave backup/ made and nothing in it yet: no set, and harmless).
# Empty for a folder that is empty or not there.
state() { "$driver" state "$1"; }

# Each scenario: the folder before ($before, copied into place for every
# run), the folder to look at, the command that changes it, a pattern of
# its first call on the folder (calls before it only load libraries and are
# not struck), the calls to kill before and to fail.
before=$root/before
work=$root/work
home=$root/home
mkdir "$before"
case $scenario in
  done)
    cp "$defaults"/[0-9].hlt "$before/"
    folder=$work change=("$driver" teach "$work") marker="$work"
    ;;
  restore)
    cp "$defaults"/[0-9].hlt "$before/"
    "$driver" teach "$before" >/dev/null
    folder=$work change=("$driver" restore "$work") marker="$work"
    ;;
  seed)
    folder=$home/.local/share/ormiquent marker=''
    ;;
  *)
    echo "no scenario $scenario" >&2
    exit 2
    ;;
esac
if [ "$scenario" = seed ]; then
  kill_calls="tool" error_calls="tool"
  # Stand-ins for the launcher's tools, counting the tools run across all:
  # when $root/strike-at says "kill N", the launcher dies as the N-th ends;
  # when it says "error N", the N-th fails as a tool does on a disk error.
  shims=$root/shims
  mkdir "$shims"
  for tool in cat chmod dirname flock ln mkdir mktemp mv readlink rm sync; do
    real=$(command -v "$tool")
    cat >"$shims/$tool" <<SHIM
#!/bin/sh
count=0 how=none at=0
[ ! -f "$root/ran" ] || read -r count <"$root/ran"
[ ! -f "$root/strike-at" ] || read -r how at <"$root/strike-at"
count=\$((count + 1))
echo "\$count" >"$root/ran"
[ "\$count" = "\$at" ] || exec "$real" "\$@"
if [ "\$how" = error ]; then
  echo "$tool: Input/output error (injected)" >&2
  exit 1
fi
"$real" "\$@"
kill -KILL 0
SHIM
    chmod +x "$shims/$tool"
  done
  # A group of its own: the kill takes the launcher and everything it runs.
  change=(setsid -w env -i PATH="$shims:/usr/bin:/bin" HOME="$home" ORMIQUENT_PROGRAM=/bin/true
          ORMIQUENT_WEIGHTS="$defaults" "$launcher")
else
  kill_calls="write fsync rename mkdir unlink unlinkat rmdir fchmod"
  error_calls="newfstatat openat read pread64 write fsync close rename mkdir unlink unlinkat rmdir flock getdents64 fchmod"
fi
declare -A error_of=(
  [newfstatat]=EIO [openat]=EIO [read]=EIO [pread64]=EIO [write]=ENOSPC [fsync]=EIO [close]=EIO
  [rename]=EIO [mkdir]=ENOSPC [unlink]=EIO [unlinkat]=EIO [rmdir]=EIO [flock]=ENOLCK [getdents64]=EIO
  [fchmod]=EPERM
)

prepare() {
  rm -rf "$work" "$home"
  if [ "$scenario" = seed ]; then
    mkdir "$home"
  else
    cp -a "$before" "$work"
  fi
}

# How many calls of each kind the change makes before its first on the
# folder: those only load libraries.
declare -A skip
count_skips() {
  local log=$root/log calls
  if [ "$scenario" = seed ]; then
    skip[tool]=0
    return
  fi
  calls=$(printf '%s\n' $kill_calls $error_calls | sort -u | tr '\n' ,)
  prepare
  strace -f --seccomp-bpf -o "$log" -e trace="${calls%,}" -- "${change[@]}" >/dev/null 2>&1 || true
  local first=1
  [ -z "$marker" ] || first=$(grep -n -m1 -E "$marker" "$log" | cut -d: -f1)
  for call in $kill_calls $error_calls; do
    skip[$call]=$(head -n "$((first - 1))" "$log" | grep -c -E "^[0-9]+ +$call\(" || true)
  done
}

# Waits until the session the killed launcher led (setsid: its group too)
# has no process left that still runs (a killed one is gone once only its
# zombie is left).
gone() { # group
  local _
  for _ in $(seq 500); do
    ps -o stat= -s "$1" 2>/dev/null | grep -q -v '^Z' || return 0
    sleep 0.02
  done
  fail "the processes of a killed launcher did not end: $(ps -o pid=,stat=,args= -s "$1")"
}

# Strikes the n-th call of one kind (or the n-th tool) with a kill or an
# error; says whether one was struck (false once the change makes fewer).
strike() { # call n how
  local log=$root/strike
  prepare
  status=0
  if [ "$1" = tool ]; then
    rm -f "$root/ran"
    echo "$3 $2" >"$root/strike-at"
    # The launcher leads its own session and group (setsid): its pid names them.
    (
      "${change[@]}" >"$root/out" 2>&1 &
      echo $! >"$root/group"
      wait $!
    ) 2>/dev/null || status=$?
    # The killed launcher is gone, but what it ran may not be yet: the next
    # start must find what the kill left, not a tool still at work.
    gone "$(cat "$root/group")"
    rm -f "$root/strike-at"
    [ "$(cat "$root/ran" 2>/dev/null || echo 0)" -ge "$2" ]
    return
  fi
  local inject=signal=SIGKILL
  [ "$3" = kill ] || inject=error=${error_of[$1]}
  # In a subshell whose own messages are dropped: the shell says nothing
  # of a kill.
  # strace stops only at the calls struck (--seccomp-bpf) for errors; a
  # signal it delivers only when it stops at every call.
  local only=--seccomp-bpf
  [ "$3" = error ] || only=
  (
    strace -f $only -o "$log" -e trace="$1" -e inject="$1:$inject:when=$2" -- "${change[@]}" >"$root/out" 2>&1
    exit $?
  ) 2>/dev/null || status=$?
  grep -q -E "INJECTED|killed by SIGKILL" "$log"
}

# After a struck run: a run that succeeded left the new state by itself;
# then the next start, then old or new.
check() { # what-was-struck
  local now
  # A launcher that could not copy says so (and leaves it to the program's
  # start, or to the next start): only a silent one claims success.
  if [ "$status" = 0 ] && { [ "$scenario" != seed ] || [ ! -s "$root/out" ]; } \
    && [ "$(state "$folder")" != "$new" ]; then
    fail "$1: the run succeeded but the folder is not the new one: $(cat "$root/out")"
  fi
  if [ -d "$folder" ]; then
    "$driver" recover "$folder" >"$root/said" 2>&1 || fail "$1: the next start failed: $(cat "$root/said")"
  fi
  now=$(state "$folder")
  # A copy of the defaults cut off never keeps a later start from copying them.
  if [ "$scenario" = seed ] && [ "$now" = "$old" ]; then
    "${change[@]}" >/dev/null 2>&1 || fail "$1: the launcher failed after it"
    [ "$(state "$folder")" = "$new" ] || fail "$1: the launcher after it did not copy the defaults"
  fi
  if [ "$now" = "$old" ]; then
    olds=$((olds + 1))
  elif [ "$now" = "$new" ]; then
    news=$((news + 1))
  else
    fail "$1: neither the old folder nor the new one: $(diff <(echo "$old") <(echo "$now") | head -20 | tr '\n' '|')"
  fi
}

prepare
old=$(state "$folder")
"${change[@]}" >/dev/null 2>&1 || fail "an undisturbed run failed"
new=$(state "$folder")
[ "$old" != "$new" ] || fail "an undisturbed run changed nothing"
count_skips
kills=0 errors=0 olds=0 news=0
for how in kill error; do
  calls=$kill_calls
  [ "$how" = kill ] || calls=$error_calls
  for call in $calls; do
    n=$((skip[$call] + 1))
    while strike "$call" "$n" "$how"; do
      check "$how at $call #$n"
      if [ "$how" = kill ]; then kills=$((kills + 1)); else errors=$((errors + 1)); fi
      n=$((n + 1))
    done
  done
done
echo "$scenario: $kills kills and $errors errors, each left the old folder ($olds) or the new one ($news)"

if [ "$failures" != 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "$scenario under kills and errors: PASS"
