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
# Installed, the launcher finds the program beside itself and the default
# weights in ../share/ormiquent/weights. From a source tree, scripts/run.sh
# points it elsewhere:
#   ORMIQUENT_PROGRAM   the program to run (default: Ormiquent beside the launcher)
#   ORMIQUENT_WEIGHTS   the folder of default weights
#   ORMIQUENT_TEACH     the teach program (default: ormiquent-teach beside the launcher)
#
# `ormiquent --teach` opens the teach window in the same folder instead, and
# `ormiquent --restore-weights` puts back the weights from before the last
# teaching; any other arguments go to the recogniser as they are.
set -eu

fail() {
  echo "ormiquent: $*" >&2
  exit 1
}

# Resolved through links, so a link to the launcher elsewhere still finds the
# installed files.
self=$(readlink -f -- "$0") || fail "cannot find where the launcher is installed"
here=$(dirname -- "$self")
program=${ORMIQUENT_PROGRAM:-$here/Ormiquent}
defaults=${ORMIQUENT_WEIGHTS:-$here/../share/ormiquent/weights}
case ${1:-} in
  --teach)
    shift
    program=${ORMIQUENT_TEACH:-$here/ormiquent-teach}
    ;;
  --restore-weights)
    program=${ORMIQUENT_TEACH:-$here/ormiquent-teach}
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
