#!/usr/bin/env bash
# The Windows x86-64 build, cross-compiled on Debian with mingw-w64: every
# library the game links, built from Debian's own source packages (apt's
# "deb-src" entries are added to its sources for this), each once: a second
# run finds them in OUTDIR/deps and skips them.
#
# Then the game and velthorn-save are cross-built with CMake and the zip is
# written: OUTDIR/velthorn-VERSION-windows-x86_64.zip, one folder that plays
# from where it is unpacked (the game folder rule: started there, the game
# reads and writes that folder). Still to come: the designers' maze tool,
# the installer, the per-user folder of an installed game.
#
# Usage: bash tools/windows.sh [OUTDIR]   (default build-windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)"
deps="$out/deps"
prefix="$deps/prefix"
work="$deps/src"
mkdir -p "$prefix" "$work"
export VELTHORN_WINDOWS_PREFIX="$prefix"
tc="$root/tools/windows/mingw64.cmake"
jobs=$(nproc)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# The cross compilers, the tools that build the libraries, and apt's
# source entries (the existing entries get the type "deb-src" beside "deb").
need=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build
    pkg-config make dpkg-dev)
missing=()
for p in "${need[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
sources=/etc/apt/sources.list.d/debian.sources
updated=0
if [ -f "$sources" ] && grep -q '^Types: deb$' "$sources"; then
    $SUDO sed -i 's/^Types: deb$/Types: deb deb-src/' "$sources"
    updated=1
elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    $SUDO sed -i -e 'p' -e 's/^deb /deb-src /' /etc/apt/sources.list
    updated=1
fi
if [ "$updated" -eq 1 ] || [ "${#missing[@]}" -gt 0 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
if [ "${#missing[@]}" -gt 0 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

fetch() { # a source package, unpacked once; prints its folder
    local pkg="$1"
    if ! ls -d "$work/$pkg"-[0-9]*/ >/dev/null 2>&1; then
        (cd "$work" && apt-get source -qq "$pkg" >/dev/null)
    fi
    ls -d "$work/$pkg"-[0-9]*/ | head -1
}
cmake_lib() { # name, source folder, CMake options: a static library with its CMake files
    local name="$1" dir="$2"; shift 2
    [ -e "$deps/done-$name" ] && return 0
    local t0
    t0=$(date +%s)
    cmake -S "$dir" -B "$deps/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/log-$name" 2>&1
    cmake --build "$deps/build-$name" -j "$jobs" >>"$deps/log-$name" 2>&1 ||
        { tail -n 20 "$deps/log-$name"; exit 1; }
    cmake --install "$deps/build-$name" >>"$deps/log-$name" 2>&1
    touch "$deps/done-$name"
    echo "built $name in $(( $(date +%s) - t0 )) s"
}
zlib_lib() { # Debian's source has no Windows resource files: the static library alone
    [ -e "$deps/done-zlib" ] && return 0
    local dir; dir="$(fetch zlib)"
    cmake -S "$dir" -B "$deps/build-zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >"$deps/log-zlib" 2>&1
    cmake --build "$deps/build-zlib" --target zlibstatic -j "$jobs" >>"$deps/log-zlib" 2>&1
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    cp "$deps/build-zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    cp "$dir/zlib.h" "$deps/build-zlib/zconf.h" "$prefix/include/"
    sed -e "s|^prefix=.*|prefix=$prefix|" "$deps/build-zlib/zlib.pc" >"$prefix/lib/pkgconfig/zlib.pc"
    touch "$deps/done-zlib"
    echo "built zlib"
}
zlib_lib
pc_file() { # name, version, libs: a pkg-config file for a library built without one
    mkdir -p "$prefix/lib/pkgconfig"
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\nName: %s\nDescription: %s\nVersion: %s\nLibs: -L${libdir} %s\nCflags: -I${includedir}\n' \
        "$prefix" "$1" "$1" "$2" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}
libdeflate_lib() { # its Makefile, the static library alone
    [ -e "$deps/done-libdeflate" ] && return 0
    local dir; dir="$(fetch libdeflate)"
    make -C "$dir" -j "$jobs" CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar libdeflatestatic.lib >"$deps/log-libdeflate" 2>&1
    mkdir -p "$prefix/lib" "$prefix/include"
    cp "$dir/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
    cp "$dir/libdeflate.h" "$prefix/include/"
    pc_file libdeflate 1.14 -ldeflate
    touch "$deps/done-libdeflate"
    echo "built libdeflate"
}
libdeflate_lib
# Its static-only configuration names the shared target: both are built,
# the static library is linked.
cmake_lib libspng "$(fetch libspng)" -DSPNG_SHARED=ON -DSPNG_STATIC=ON -DBUILD_EXAMPLES=OFF -DZLIB_ROOT="$prefix"
[ -e "$prefix/lib/pkgconfig/spng.pc" ] || { pc_file spng 0.7.3 "-lspng_static -lz"; sed -i 's|^Cflags: .*|& -DSPNG_STATIC|' "$prefix/lib/pkgconfig/spng.pc"; }
cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"
cmake_lib sdl2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_GME=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
cmake_lib simdjson "$(fetch simdjson)" -DSIMDJSON_DEVELOPER_MODE=OFF -DSIMDJSON_ENABLE_THREADS=ON
cmake_lib onetbb "$(fetch onetbb)" -DTBB_TEST=OFF -DTBB_EXAMPLES=OFF -DTBB_STRICT=OFF -DBUILD_SHARED_LIBS=ON
cmake_lib googletest "$(fetch googletest)" -Dgtest_disable_pthreads=OFF
hwloc_lib() { # autotools, cross: the topology alone, no optional backends
    [ -e "$deps/done-hwloc" ] && return 0
    local dir; dir="$(fetch hwloc)"
    local build="$deps/build-hwloc"
    mkdir -p "$build"
    (cd "$build" && "$dir/configure" --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
        --prefix="$prefix" --enable-static --disable-shared --disable-libxml2 --disable-cairo \
        --disable-pci --disable-opencl --disable-cuda --disable-nvml --disable-rsmi --disable-levelzero \
        --disable-gl --disable-libudev --disable-plugins --disable-doxygen >"$deps/log-hwloc" 2>&1 &&
        make -j "$jobs" -C hwloc >>"$deps/log-hwloc" 2>&1 && make -C hwloc install >>"$deps/log-hwloc" 2>&1 &&
        make -C include install >>"$deps/log-hwloc" 2>&1 && mkdir -p "$prefix/lib/pkgconfig" && cp hwloc.pc "$prefix/lib/pkgconfig/")
    touch "$deps/done-hwloc"
    echo "built hwloc"
}
hwloc_lib
headers() { # header-only libraries: their headers, and a pkg-config file
    [ -e "$deps/done-headers" ] && return 0
    local rj; rj="$(fetch rapidjson)"
    cp -r "$rj/include/rapidjson" "$prefix/include/"
    pc_file RapidJSON 1.1.0 ""
    local pcg; pcg="$(fetch pcg-cpp)"
    cp "$pcg"/include/*.hpp "$prefix/include/"
    touch "$deps/done-headers"
    echo "copied rapidjson, pcg-cpp"
}
headers
# The mixer's and the text engine's static builds install no pkg-config files.
[ -e "$prefix/lib/pkgconfig/SDL2_mixer.pc" ] || { pc_file SDL2_mixer 2.6.2 "-lSDL2_mixer"; echo "Requires: sdl2" >>"$prefix/lib/pkgconfig/SDL2_mixer.pc"; sed -i 's|^Cflags: .*|& -I${includedir}/SDL2|' "$prefix/lib/pkgconfig/SDL2_mixer.pc"; }
[ -e "$prefix/lib/pkgconfig/SDL2_ttf.pc" ] || { pc_file SDL2_ttf 2.20.1 "-lSDL2_ttf"; echo "Requires: sdl2 freetype2" >>"$prefix/lib/pkgconfig/SDL2_ttf.pc"; sed -i 's|^Cflags: .*|& -I${includedir}/SDL2|' "$prefix/lib/pkgconfig/SDL2_ttf.pc"; }
# SDL's own entry point stays out: the programs are console programs with
# their own main (SDL_MAIN_HANDLED), the game's window made by SDL alone.
sed -i -e 's/-lmingw32 -mwindows -lSDL2main //g' -e 's/ -Dmain=SDL_main//' "$prefix/lib/pkgconfig/sdl2.pc"

echo "windows: the libraries are in $prefix"

# The game, cross-built against them.
game="$out/game"
cmake -S "$root" -B "$game" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF >"$out/log-game" 2>&1 || { tail -n 20 "$out/log-game"; exit 1; }
cmake --build "$game" -j "$jobs" --target velthorn velthorn-save >>"$out/log-game" 2>&1 ||
    { tail -n 20 "$out/log-game"; exit 1; }

# The zip: the programs, the libraries they load, the content, the licences.
version="$(sed -n 's/^project(velthorn VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="velthorn-$version-windows-x86_64"
stage="$out/$name"
rm -rf "$stage"
mkdir -p "$stage"
cp "$game/velthorn.exe" "$game/velthorn-save.exe" "$prefix/bin/libtbb12.dll" "$stage/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")" "$stage/"
done
cp "$(find /usr/x86_64-w64-mingw32 -name libwinpthread-1.dll | head -n 1)" "$stage/"
cp -r "$root/game/config.json" "$root/game/_" "$root/game/mazes" "$stage/"
cp "$root/LICENSE" "$stage/LICENSE.txt"
cp "$root/debian/copyright" "$stage/COPYRIGHT.txt"
cat >"$stage/README.txt" <<TXT
velthorn $version for Windows (x86-64)

Start velthorn.exe in this folder. The game plays this folder: it reads its
settings (config.json), content (_) and mazes (mazes) here and keeps your
saved game (autosave.jzn) and progress (progress.json) here too, so the
folder must be one you can write in. On a machine without sound, set
"mute": true in config.json. velthorn-save.exe prints a saved game as JSON.

velthorn is free software under the GNU General Public License, version 3
(LICENSE.txt); COPYRIGHT.txt names every part and its licence.
TXT
rm -f "$out/$name.zip"
(cd "$out" && python3 -m zipfile -c "$name.zip" "$name")
echo "windows: $out/$name.zip ($(du -h "$out/$name.zip" | cut -f1))"
