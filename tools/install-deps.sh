#!/usr/bin/env bash
# Installs every system package the game, its tests, benchmarks and tools need
# (Debian), the static checks of tools/lint.sh included: clang-tidy-16, since
# Debian's default clang-tidy 14 cannot parse libstdc++ 12's <expected>. Run
# as root, or it uses sudo. clang-16 builds the second compiler's check and the
# fuzzers; debhelper, dpkg-dev and lintian build and check the Debian package;
# man-db checks the manual pages.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ "${SKIP_APT_UPDATE:-0}" != 1 ]; then $SUDO apt-get update; fi
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake ninja-build pkg-config \
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev x11proto-dev \
  libsimdjson-dev rapidjson-dev libdeflate-dev zlib1g-dev libspng-dev libtbb-dev \
  libpcg-cpp-dev libhwloc-dev \
  libgtest-dev libbenchmark-dev \
  clang-format clang-tidy-16 git \
  xvfb xauth xdotool x11-utils x11-apps python3 desktop-file-utils appstream \
  clang-16 man-db debhelper dpkg-dev lintian
