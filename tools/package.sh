#!/usr/bin/env bash
# Builds the Debian package (debian/) from a clean copy of the committed tree
# (HEAD, without uncommitted changes), offline, with `dpkg-buildpackage -us
# -uc -b`, and puts velthorn_<version>_<arch>.deb into OUT. The build runs the
# in-process tests. Needs what tools/install-deps.sh installs.
# Usage: tools/package.sh [OUT]   (default: the current folder)
set -euo pipefail
out="$(realpath "${1:-.}")"
cd "$(dirname "$0")/.."
# The version lives in CMakeLists.txt; Debian's changelog must name the same.
version="$(sed -n 's/^project(velthorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
changelog="$(dpkg-parsechangelog -S Version)"
if [ "$version" != "$changelog" ]; then
    echo "package: debian/changelog is at $changelog, CMakeLists.txt at $version" >&2
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git archive --format=tar --prefix="velthorn-$version/" HEAD | tar -x -C "$work"
(cd "$work/velthorn-$version" && dpkg-buildpackage -us -uc -b)
cp "$work"/velthorn_"$version"_*.deb "$out"/
ls "$out"/velthorn_"$version"_*.deb
