#!/usr/bin/env bash
# Installs every system package the game, its tests, benchmarks and tools need
# (Debian). Run as root, or it uses sudo.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ "${SKIP_APT_UPDATE:-0}" != 1 ]; then $SUDO apt-get update; fi
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config clang-format \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev \
  libsimdjson-dev rapidjson-dev libdeflate-dev zlib1g-dev libspng-dev libtbb-dev \
  libpcg-cpp-dev libhwloc-dev \
  libgtest-dev libbenchmark-dev \
  xvfb xauth xdotool x11-utils x11-apps python3 desktop-file-utils appstream
