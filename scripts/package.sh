#!/usr/bin/env bash
# Builds the Debian package from this source tree: installs what building it
# needs, builds the release preset (build/release) with its manual pages,
# and runs cpack. Prints the package's path last; lintian's verdict on it
# comes before, when lintian is installed (scripts/install-deps.sh --tests
# installs it).
#   sudo apt-get install ./build/release/ormiquent_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/preset.sh
bash scripts/install-deps.sh --package
# The package takes its default weights from data/weights.
configure_preset release
build_preset release
rm -f build/release/ormiquent_*.deb
(cd build/release && cpack -G DEB)
debs=(build/release/ormiquent_*.deb)
[ -f "${debs[0]}" ] || { echo "package: cpack made no package" >&2; exit 1; }
if command -v lintian >/dev/null; then
  echo "lintian:"
  lintian --fail-on error,warning "${debs[0]}"
fi
realpath "${debs[0]}"
