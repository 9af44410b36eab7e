#!/usr/bin/env bash
# Installs what is needed, builds the recogniser and starts it in its working
# directory. On the first run that directory gets weights trained by
# ormiquent-trainer on the MNIST digits (the same seed every time, so every
# user gets the same weights); later runs keep what the program saved.
#   ORMIQUENT_HOME   the working directory (default: ~/.local/share/ormiquent)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORMIQUENT_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
workdir="${ORMIQUENT_HOME:-$HOME/.local/share/ormiquent}"
mkdir -p "$workdir"
have_weights=1
for n in 0 1 2 3 4 5 6 7 8 9; do
  [ -f "$workdir/$n.hlt" ] || have_weights=0
done
if [ "$have_weights" = 0 ]; then
  if mnist="$(bash scripts/fetch-mnist.sh)"; then
    echo "First run: training the recogniser's weights into $workdir ..."
    build/release/src/tools/ormiquent-trainer train --data "$mnist" --seed 1 --out "$workdir"
  else
    echo "Could not fetch the MNIST digits: the recogniser starts untrained." >&2
  fi
fi
program="$PWD/build/release/src/app/Ormiquent"
cd "$workdir"
exec "$program" "$@"
