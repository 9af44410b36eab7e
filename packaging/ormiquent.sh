#!/bin/sh
# Starts the recogniser in the user's own working folder. The program keeps
# its ten weight files (0.hlt ... 9.hlt) in its current directory, so each
# user needs a folder of their own, and a new one starts from the default
# weights rather than from untrained neurons.
#
# The working folder is $ORMIQUENT_HOME if set, else $XDG_DATA_HOME/ormiquent,
# else ~/.local/share/ormiquent. When it holds none of the ten files, the
# default weights are copied into it; a folder with any of them is left as it
# is, so what the program saved is never replaced.
#
# The build fills in the @-names (packaging/CMakeLists.txt): installed, the
# launcher finds the window programs and the default weights relative to
# itself. From a source tree, scripts/run.sh starts the build tree's copy and
# points it at the build:
#   ORMIQUENT_PROGRAM   the program to run (default: the installed Ormiquent)
#   ORMIQUENT_WEIGHTS   the folder of default weights
#   ORMIQUENT_TEACH     the teach program (default: the installed ormiquent-teach)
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
                     the weights adapt to your handwriting (the previous
                     ones are kept in backup/)
  --restore-weights  put back the weights from before the last teaching
  --outputs          show the neurons' outputs beside the tablet, each with
                     a bar from -1 to +1, and New Net (F9 in the window
                     shows or hides them, and is remembered)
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
case ${1:-} in
  --teach)
    shift
    program=${ORMIQUENT_TEACH:-$programs/ormiquent-teach}
    ;;
  --restore-weights)
    program=${ORMIQUENT_TEACH:-$programs/ormiquent-teach}
    ;;
  --outputs)
    # The recogniser's own option: it goes on to it as it is.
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

[ -x "$program" ] || fail "the program $program is missing"
mkdir -p -- "$workdir" || fail "cannot make the working folder $workdir"

has_weights() {
  for n in 0 1 2 3 4 5 6 7 8 9; do
    [ -e "$workdir/$n.hlt" ] && return 0
  done
  return 1
}

if ! has_weights; then
  missing=
  for n in 0 1 2 3 4 5 6 7 8 9; do
    [ -f "$defaults/$n.hlt" ] || missing="$missing $n.hlt"
  done
  if [ -n "$missing" ]; then
    echo "ormiquent: no default weights in $defaults (missing:$missing);" \
         "the recogniser starts untrained" >&2
  else
    # The files take their names only once all ten are copied whole: a copy
    # cut short must not count as the user's weights on the next start.
    for n in 0 1 2 3 4 5 6 7 8 9; do
      cat -- "$defaults/$n.hlt" >"$workdir/.$n.hlt.part" || {
        rm -f -- "$workdir"/.?.hlt.part 2>/dev/null || :
        fail "cannot copy the default weights into $workdir"
      }
    done
    for n in 0 1 2 3 4 5 6 7 8 9; do
      mv -f -- "$workdir/.$n.hlt.part" "$workdir/$n.hlt"
    done
  fi
fi

cd -- "$workdir" || fail "cannot enter the working folder $workdir"
exec "$program" "$@"
