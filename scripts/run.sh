#!/usr/bin/env bash
# Installs what is needed, builds the recogniser and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DORMIQUENT_BUILD_TESTS=OFF
cmake --build build/release -j"$(nproc)"
workdir="${ORMIQUENT_HOME:-$HOME/.local/share/ormiquent}"
mkdir -p "$workdir"
cd "$workdir"
exec "$OLDPWD/build/release/src/app/Ormiquent" "$@"
