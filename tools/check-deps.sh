#!/usr/bin/env bash
# Proves that tools/install-deps.sh installs every Debian package whose headers
# or libraries a build used. A green build on a machine that happens to have a
# package installed hides a missing entry; this check does not: it takes the
# headers the compiler actually read (Ninja's dependency log) and the libraries
# the linker was given, finds the package that owns each file outside the
# source tree (dpkg -S), and fails, naming the package, when installing the
# listed packages would not install it.
# Usage: tools/check-deps.sh [build-dir]   (a Ninja build that has been built)
set -euo pipefail
cd "$(dirname "$0")/.."
src="$(pwd -P)"
dir="${1:-build}"
[ -f "$dir/build.ninja" ] || { echo "check-deps: $dir is not a Ninja build directory" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every header any object read, as absolute paths with ".." folded away.
ninja -C "$dir" -t deps | awk '/^    /{print $1}' | sort -u >"$work/deps"
# Every library file named on a link line.
ninja -C "$dir" -t commands | tr ' ' '\n' | grep -E '^/.*\.(so|a)(\.[0-9.]+)?$' | sort -u >>"$work/deps" || true
(cd "$dir" && xargs -r realpath -ms --) <"$work/deps" | sort -u |
    grep -v -e "^$src/" -e "^$(cd "$dir" && pwd -P)/" >"$work/files" || true
if [ ! -s "$work/files" ]; then
    echo "check-deps: no files outside the source tree found in $dir (was it built?)" >&2
    exit 2
fi

# The owner of each file, as "package<TAB>file" (one dpkg call for all). A
# file no package owns cannot be installed by the script either, so it is a
# failure of its own. dpkg records some files under their merged-/usr or
# unmerged name, so a file it does not know is asked for once more by the other.
owners_of() { xargs -r dpkg -S 2>/dev/null | awk -F': /' '{ n = split($1, p, ", "); for (i = 1; i <= n; i++) { sub(/:.*/, "", p[i]); print p[i] "\t/" $2 } }'; }
owners_of <"$work/files" >"$work/owned"
status=0
cut -f2 "$work/owned" | sort -u | comm -23 "$work/files" - >"$work/unowned"
if [ -s "$work/unowned" ]; then
    sed -e 's|^/usr/lib/|/lib/|; t' -e 's|^/lib/|/usr/lib/|' "$work/unowned" | owners_of >"$work/alt"
    cat "$work/alt" >>"$work/owned"
    # The names neither form of which a package owns.
    while read -r file; do
        alt="$(echo "$file" | sed -e 's|^/usr/lib/|/lib/|; t' -e 's|^/lib/|/usr/lib/|')"
        if ! cut -f2 "$work/alt" | grep -qxF "$alt"; then
            echo "check-deps: $file belongs to no Debian package" >&2
            status=1
        fi
    done <"$work/unowned"
fi
cut -f1 "$work/owned" | sort -u >"$work/owners"

# The packages tools/install-deps.sh names, and everything apt installs with
# them (their Depends and Pre-Depends, followed to the end).
sed -n '/apt-get install/,/^[^ ]*$/p' tools/install-deps.sh | tr ' \\' '\n\n' |
    grep -E '^[a-z0-9][a-z0-9.+-]+$' | grep -v -x -e sudo -e apt-get -e install |
    sort -u >"$work/listed"
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $(cat "$work/listed") 2>/dev/null |
    grep -E '^[a-z0-9]' | sed 's/:.*//' | cat - "$work/listed" | sort -u >"$work/installed"

missing="$(comm -23 "$work/owners" "$work/installed")"
if [ -n "$missing" ]; then
    for package in $missing; do
        echo "check-deps: the build uses the package $package, which tools/install-deps.sh does not install" >&2
        # Name one file of it that the build read, so the fix is easy to find.
        awk -F'\t' -v p="$package" '$1 == p { print "  e.g. " $2; exit }' "$work/owned" >&2
    done
    status=1
fi
[ "$status" -eq 0 ] && echo "check-deps: $(wc -l <"$work/owners") packages used, all installed by tools/install-deps.sh"
exit "$status"
