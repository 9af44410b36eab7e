#!/usr/bin/env bash
# Installs what is needed, builds the recogniser and starts it in its working
# directory. On the first run that directory gets the shipped weights
# (data/weights, see docs/training.md); later runs keep what the program saved.
#   ORMIQUENT_HOME   the working directory (default: ~/.local/share/ormiquent)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORMIQUENT_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
workdir="${ORMIQUENT_HOME:-$HOME/.local/share/ormiquent}"
mkdir -p "$workdir"
# Only into a directory without any weight file: never over what the program saved.
have_weights=0
for n in 0 1 2 3 4 5 6 7 8 9; do
  [ ! -e "$workdir/$n.hlt" ] || have_weights=1
done
if [ "$have_weights" = 0 ]; then
  echo "First run: copying the shipped weights into $workdir"
  cp data/weights/[0-9].hlt "$workdir/"
fi
program="$PWD/build/release/src/app/Ormiquent"
cd "$workdir"
exec "$program" "$@"
