#!/usr/bin/env bash
# Builds everything and runs every test headless (SDL's dummy drivers; the
# end-to-end tests start their own Xvfb). Usage: tools/test.sh [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=ON -DVELTHORN_BENCH=ON "$@"
cmake --build "$dir" -j"$(nproc)"
# The end-to-end scripts spend most of their time waiting for a window, a
# frame or a file, so twice as many run at once as there are cores; under the
# sanitizers the game itself is busy, and one per core stays.
jobs=$(($(nproc) * 2))
grep -q '^VELTHORN_SANITIZE:BOOL=ON' "$dir/CMakeCache.txt" && jobs="$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
