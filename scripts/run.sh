#!/usr/bin/env bash
# Installs what is needed, builds the recogniser and starts it through the
# launcher the installed program uses (packaging/ormiquent.sh), pointed at
# this build and at the default weights of data/weights. The working folder
# is $ORMIQUENT_HOME, else $XDG_DATA_HOME/ormiquent, else
# ~/.local/share/ormiquent; a folder without weight files gets the defaults.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORMIQUENT_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
export ORMIQUENT_PROGRAM="$PWD/build/release/src/app/Ormiquent"
export ORMIQUENT_WEIGHTS="$PWD/data/weights"
exec sh packaging/ormiquent.sh "$@"
