# Sourced by the scripts: configures and builds the CMake presets of
# CMakePresets.json in build/<preset>.

# Configures build/PRESET, with more cache settings if given. A build folder
# made by another generator (the scripts used Makefiles before the presets)
# is configured afresh; what it built is rebuilt, from ccache if present.
#   configure_preset PRESET [-DNAME=VALUE...]
configure_preset() {
  local preset=$1
  shift
  local cache="build/$preset/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    echo "build/$preset was made by another generator: configuring it afresh"
    rm -rf "build/$preset/CMakeCache.txt" "build/$preset/CMakeFiles"
  fi
  cmake --preset "$preset" "$@"
}

# Builds targets (default: all) of PRESET with every core.
#   build_preset PRESET [TARGET...]
build_preset() {
  local preset=$1
  shift
  local targets=()
  (($#)) && targets=(--target "$@")
  cmake --build --preset "$preset" -j"$(nproc)" "${targets[@]}"
}
