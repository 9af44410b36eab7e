#!/usr/bin/env bash
# Installs the Debian packages needed to build and run the recogniser; with
# "--package" also what building the Debian package needs, and with
# "--tests" everything the tests, the fuzz build and the end-to-end tests
# need (the package's included). Nothing but Debian's own packages: the
# MNIST digits the retraining test reads are fetched with curl
# (scripts/fetch-mnist.sh). The README lists every package and why.
#   install-deps.sh [--package | --tests]
set -euo pipefail
# To build and run: compiler, CMake and Ninja; Qt 6 Widgets, with the OpenGL
# and xkbcommon headers its CMake files look for (without the latter every
# configure says "Could NOT find XKB": harmless, but noise); liblzma for the
# xz-compressed pen digits; a font for the window's text.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev liblzma-dev fonts-dejavu-core
)
# The Debian package: dpkg-shlibdeps (dpkg-dev, which needs file) finds its
# dependencies; help2man writes the manual pages from --help.
package_tools=(dpkg-dev file help2man)
case "${1:-}" in
  "") ;;
  --package) packages+=("${package_tools[@]}") ;;
  --tests)
    packages+=("${package_tools[@]}")
    packages+=(
      # unit tests and benchmarks
      libgtest-dev libbenchmark-dev
      # the fuzz build: clang; its libFuzzer and sanitizer runtimes are in
      # libclang-rt-14-dev, which the clang packages only recommend
      clang libclang-rt-14-dev
      # end-to-end: an X server, xdotool to draw and click, xclip to read
      # the answer line, xprop/xwininfo, Xlib for the window closer,
      # ImageMagick for screenshots and test drawings
      xvfb xauth xdotool xclip x11-utils libx11-dev imagemagick
      # the freedesktop validators for the menu entry and AppStream file
      desktop-file-utils appstream
      # the package's own checks
      lintian
      # killing and failing the weights' changes at each system call
      strace
      # fetching the MNIST digits for the retraining test
      curl ca-certificates
    )
    ;;
  *)
    echo "usage: install-deps.sh [--package | --tests]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  # sudo resets the environment: the frontend goes through env, behind it.
  AS_ROOT=(env DEBIAN_FRONTEND=noninteractive)
  [ "$(id -u)" = 0 ] || AS_ROOT=(sudo "${AS_ROOT[@]}")
  "${AS_ROOT[@]}" apt-get update -qq
  "${AS_ROOT[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
