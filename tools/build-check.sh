#!/usr/bin/env bash
# Builds the game and the designers' tools (no tests) with warnings as
# errors, once per configuration, each in its own folder build-check/NAME, so
# that a warning of another build type or compiler is seen at once.
# Usage: tools/build-check.sh [COMPILER:TYPE...]
#   COMPILER is gcc or clang (clang++-16), TYPE a CMake build type; by
#   default gcc:Release and clang:RelWithDebInfo (what CI builds).
set -euo pipefail
cd "$(dirname "$0")/.."
configs=("$@")
((${#configs[@]})) || configs=(gcc:Release clang:RelWithDebInfo)
for config in "${configs[@]}"; do
    compiler="${config%%:*}"
    type="${config#*:}"
    case "$compiler" in
    gcc) cxx=g++ cc=gcc ;;
    clang) cxx=clang++-16 cc=clang-16 ;;
    *)
        echo "build-check: unknown compiler '$compiler' (gcc or clang)" >&2
        exit 2
        ;;
    esac
    dir="build-check/$compiler-$type"
    echo "build-check: $compiler $type in $dir"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DVELTHORN_WERROR=ON \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" >/dev/null
    # -k 0: every failing file at once, not only the first.
    cmake --build "$dir" -j"$(nproc)" -- -k 0
done
