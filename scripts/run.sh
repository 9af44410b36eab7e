#!/usr/bin/env bash
# Installs what is needed, builds the recogniser's window (and nothing else:
# the trainer, the benchmarks and the tests are built by the commands that
# use them) and starts it through the launcher the package installs,
# pointed at this build and at the default weights of data/weights. The
# working folder is $ORMIQUENT_HOME, else $XDG_DATA_HOME/ormiquent, else
# ~/.local/share/ormiquent; a folder without weight files gets the defaults.
# Arguments go to the launcher: `bash scripts/run.sh --teach` opens the
# teach window, `--help` lists the others.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/preset.sh
bash scripts/install-deps.sh
configure_preset release >/dev/null
case ${1:-} in
  --teach | --restore-weights | --restore-weights=*) build_preset release ormiquent-teach ;;
  -h | --help | --version) ;;
  *) build_preset release Ormiquent ;;
esac
export ORMIQUENT_PROGRAM="$PWD/build/release/src/app/Ormiquent"
export ORMIQUENT_TEACH="$PWD/build/release/src/app/ormiquent-teach"
export ORMIQUENT_WEIGHTS="$PWD/data/weights"
exec build/release/packaging/ormiquent "$@"
