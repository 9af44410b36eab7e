#!/bin/sh
# Starts the recogniser in the user's own working folder. The program keeps
# its ten weight files (0.hlt ... 9.hlt) in its current directory, so each
# user needs a folder of their own, and a new one starts from the default
# weights rather than from untrained neurons.
#
# The working folder is $ORMIQUENT_HOME if set (a relative one is taken from
# where the launcher starts), else $XDG_DATA_HOME/ormiquent, else
# ~/.local/share/ormiquent. When it holds none of the ten files, the default
# weights are copied into it as one change, as the program changes its
# weights: each copied whole under a new name of its own, a record naming
# them, then all given their names (a name already taken is never replaced).
# A copy cut off part-way leaves the record, and the program's next start
# finishes it. A folder with any of the ten is left as it is, so what the
# program saved is never replaced.
#
# The build fills in the @-names (packaging/CMakeLists.txt): installed, the
# launcher finds the window programs and the default weights relative to
# itself. From a source tree, scripts/run.sh starts the build tree's copy and
# points it at the build:
#   ORMIQUENT_PROGRAM   the program to run (default: the installed Ormiquent)
#   ORMIQUENT_WEIGHTS   the folder of default weights (passed on to the
#                       programs, absolute)
#   ORMIQUENT_TEACH     the teach program (default: the installed ormiquent-teach)
#   ORMIQUENT_LOCK_WAIT how many seconds a first start waits for a folder
#                       another program keeps (default: 5; tests shorten it)
#
# The first argument may be one of the options in usage() below; any other
# arguments go to the recogniser as they are.
set -eu

version=@PROJECT_VERSION@

fail() {
  echo "ormiquent: $*" >&2
  exit 1
}

# A new option: a line here and a branch in the case below.
usage() {
  cat <<EOF
Usage: ormiquent [OPTION]
Recognises handwritten digits drawn with the mouse: draw a digit on the
tablet, press Response, and the recognised digit is appended to the answer
line. The recogniser runs in your own working folder, which keeps its
weights; a new folder starts from the trained default weights.

Options:
  --teach            open the teach window: draw a few of each digit, and
                     the weights adapt to your handwriting; the weights
                     before your last teaching and those the program came
                     with are kept in backup/ of the working folder
  --restore-weights, --restore-weights=last
                     put back the weights before your last teaching
  --restore-weights=original
                     put back the weights the program came with (those
                     from before your first teaching)
  --outputs          show the neurons' outputs beside the tablet, each with
                     a bar from -1 to +1, and New Net (F9 in the window
                     shows or hides them, and is remembered)
  --auto-fit         fit every drawing into the guide before Response, from
                     now on (Shift+F in the window turns it on and off)
  --no-auto-fit      read every drawing as it is drawn, from now on (the
                     default)
  -h, --help         show this help and exit
  --version          show the version and exit
Other arguments go to the recogniser's window as they are.

Environment:
  ORMIQUENT_HOME     the working folder (default: \$XDG_DATA_HOME/ormiquent,
                     else ~/.local/share/ormiquent)
EOF
}

# Resolved through links, so a link to the launcher elsewhere still finds the
# installed files.
self=$(readlink -f -- "$0") || fail "cannot find where the launcher is installed"
here=$(dirname -- "$self")
programs=$here/@ORMIQUENT_LAUNCHER_TO_PROGRAMS@
program=${ORMIQUENT_PROGRAM:-$programs/Ormiquent}
defaults=${ORMIQUENT_WEIGHTS:-$here/@ORMIQUENT_LAUNCHER_TO_WEIGHTS@}
case $defaults in
  /*) ;;
  *) defaults=$(pwd)/$defaults ;;
esac
case ${1:-} in
  --teach)
    shift
    program=${ORMIQUENT_TEACH:-$programs/ormiquent-teach}
    ;;
  --restore-weights | --restore-weights=*)
    program=${ORMIQUENT_TEACH:-$programs/ormiquent-teach}
    ;;
  --outputs | --auto-fit | --no-auto-fit)
    # The recogniser's own options: they go on to it as they are (it
    # remembers the automatic fit).
    ;;
  -h | --help)
    usage
    exit 0
    ;;
  --version)
    echo "ormiquent (Ormiquent Vintreloq) $version"
    exit 0
    ;;
esac

if [ -n "${ORMIQUENT_HOME:-}" ]; then
  workdir=$ORMIQUENT_HOME
else
  data=${XDG_DATA_HOME:-}
  # A relative XDG_DATA_HOME is invalid and must be ignored.
  case $data in
    /*) ;;
    *)
      [ -n "${HOME:-}" ] || fail "neither HOME nor XDG_DATA_HOME is set"
      data=$HOME/.local/share
      ;;
  esac
  workdir=$data/ormiquent
fi
# Absolute from here on: "cd -- -" would go to $OLDPWD, and a relative name
# means the folder the launcher was started in.
case $workdir in
  /*) ;;
  *) workdir=$(pwd)/$workdir || fail "cannot find the folder the launcher was started in" ;;
esac

[ -x "$program" ] || fail "the program $program is missing"
mkdir -p -- "$workdir" || fail "cannot make the working folder $workdir"

record=$workdir/.ormiquent-change

# Present as the program counts them: any file of the name but a folder, a
# link that leads nowhere included.
has_weights() {
  for n in 0 1 2 3 4 5 6 7 8 9; do
    if [ -e "$workdir/$n.hlt" ] || [ -L "$workdir/$n.hlt" ]; then
      [ -d "$workdir/$n.hlt" ] || return 0
    fi
  done
  return 1
}

# A change the program records that was cut off: its next start finishes it.
change_left() {
  [ -e "$record" ] || [ -L "$record" ]
}

# Copies the defaults in as one change; the names of the new files (made by
# mktemp, so nothing planted under a name is ever written through) in $staged.
# The caller holds the folder's lock on descriptor 9, and no tool or subshell
# run here gets it ("9<&-"): the lock must end with the launcher, or a tool left
# running after a kill would keep the next start from clearing what the
# killed one left.
staged=
copy_defaults() {
  mode=$(printf '%o' $((0666 & ~$(umask))))
  for n in 0 1 2 3 4 5 6 7 8 9; do
    part=$(exec 9<&- && mktemp -- "$workdir/.$n.hlt.ormiquent-new-XXXXXX") || return 1
    staged="$staged ${part##*/}"
    cat -- "$defaults/$n.hlt" >"$part" 9<&- && chmod -- "$mode" "$part" 9<&- || return 1
  done
  # shellcheck disable=SC2086  # mktemp's names, without blanks
  (exec 9<&- && cd -- "$workdir" && sync -- $staged) || return 1
  written=$(exec 9<&- && mktemp -- "$workdir/.ormiquent-change.ormiquent-save-XXXXXX") || return 1
  if ! {
    printf 'ormiquent change 1\nwhat copy of the default weights\nstate committed\n'
    for part in $staged; do
      name=${part#.}
      printf 'create\t%s\t%s\n' "$part" "${name%.ormiquent-new-*}"
    done
  } >"$written" || ! sync -- "$written" 9<&- || ! mv -fT -- "$written" "$record" 9<&-; then
    rm -f -- "$written" 9<&-
    return 1
  fi
  sync -- "$workdir" 9<&- || return 1
  # Committed: from here on a cut leaves the record to the program.
  for part in $staged; do
    name=${part#.}
    name=${name%.ormiquent-new-*}
    ln -T -- "$workdir/$part" "$workdir/$name" 2>/dev/null 9<&- \
      || [ -e "$workdir/$name" ] || [ -L "$workdir/$name" ] \
      || mv -T -- "$workdir/$part" "$workdir/$name" 9<&- || return 2
    rm -f -- "$workdir/$part" 9<&- || return 2
  done
  sync -- "$workdir" 9<&- && rm -f -- "$record" 9<&- && sync -- "$workdir" 9<&- || return 2
}

if ! has_weights && ! change_left; then
  missing=
  for n in 0 1 2 3 4 5 6 7 8 9; do
    [ -f "$defaults/$n.hlt" ] || missing="$missing $n.hlt"
  done
  if [ -n "$missing" ]; then
    echo "ormiquent: no default weights in $defaults (missing:$missing);" \
         "the recogniser starts untrained" >&2
  else
    # Every change of the weights holds the folder's lock, a program that
    # runs there holds it shared: wait a little for a change, never for ever.
    # A folder still without weights is never handed to the program: it
    # would run untrained and, as it closes, save ten untrained neurons that
    # no later start would replace.
    # A folder that cannot be locked at all (a file system without locks)
    # is set up unlocked, as the programs use it.
    exec 9<"$workdir" || fail "cannot open the working folder $workdir"
    locked=0
    if command -v flock >/dev/null; then
      flock -x -w "${ORMIQUENT_LOCK_WAIT:-5}" -E 75 9 || locked=$?
    fi
    if [ "$locked" = 75 ]; then
      fail "the working folder $workdir has no weights yet, and another program" \
           "(another ormiquent start, most likely, setting it up) keeps it;" \
           "try again in a moment"
    elif ! has_weights && ! change_left; then
      status=0
      copy_defaults || status=$?
      if [ "$status" = 1 ]; then
        for part in $staged; do rm -f -- "$workdir/$part" 9<&-; done
        fail "cannot copy the default weights into $workdir"
      elif [ "$status" != 0 ]; then
        echo "ormiquent: the default weights were not all put in place in $workdir;" \
             "the program finishes that as it starts" >&2
      fi
    fi
    exec 9<&-
  fi
fi

cd -- "$workdir" || fail "cannot enter the working folder $workdir"
# The teach program tells the weights the program came with from the
# folder's own by them.
export ORMIQUENT_WEIGHTS="$defaults"
exec "$program" "$@"
