#!/usr/bin/env bash
# Builds everything and runs every test headless (SDL's dummy drivers; the
# end-to-end tests start their own Xvfb). Usage: tools/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=ON -DVELTHORN_BENCH=ON "$@"
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
