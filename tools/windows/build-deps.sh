#!/usr/bin/env bash
# Builds the static MinGW-w64 libraries that Debian's JUCE expects from the
# system but Debian does not ship for Windows: libpng and libjpeg-turbo, from
# Debian's own source packages (apt-get source, so the deb-src entry that
# setup.sh adds must be there). zlib comes from libz-mingw-w64-dev.
#
#   tools/windows/build-deps.sh <build dir>
#
# Everything lives in <build dir>/deps: src/ (unpacked sources), obj/ (build
# trees) and prefix/ (the headers and static libraries JUCE needs). A stamp naming the
# source versions makes a second run a no-op; delete deps/ to start again.
set -euo pipefail

build_dir="$(realpath -m "${1:?usage: build-deps.sh <build dir>}")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
deps="$build_dir/deps"
prefix="$deps/prefix"
jobs="${BRASKO_JOBS:-$(nproc)}"

source_version() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }
png_version="$(source_version libpng1.6)"
jpeg_version="$(source_version libjpeg-turbo)"
[ -n "$png_version" ] && [ -n "$jpeg_version" ] || {
    echo "build-deps: no deb-src entry for bookworm; run tools/windows/setup.sh first" >&2
    exit 1
}
stamp="libpng1.6 $png_version, libjpeg-turbo $jpeg_version"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
    echo "build-deps: up to date ($stamp)"
    exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/src" "$deps/obj"

# Unpacks one Debian source package (with Debian's patches applied) and prints its directory.
fetch() {
    local package="$1" version="$2"
    (cd "$deps/src" && apt-get source -q --only-source "$package=$version" >/dev/null 2>&1) || {
        echo "build-deps: apt-get source $package=$version failed" >&2
        exit 1
    }
    find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "${package%1.6}*" | head -n 1
}

# Configures one library for MinGW and builds only its static-library target;
# the output goes to <obj>.log.
build_target() {
    local src="$1" obj="$2" target="$3"; shift 3
    {
        cmake -S "$src" -B "$obj" -G "Unix Makefiles" \
            -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
            "$@" &&
        cmake --build "$obj" --target "$target" --parallel "$jobs"
    } >"$obj.log" 2>&1
}

mkdir -p "$prefix/include" "$prefix/lib"
started=$SECONDS
step() { echo "build-deps: $1 ($((SECONDS - started)) s)"; }

png_src="$(fetch libpng1.6 "$png_version")"
jpeg_src="$(fetch libjpeg-turbo "$jpeg_version")"
step "sources unpacked"

# The two configure steps are mostly serial compiler checks: run them side by side.
png_obj="$deps/obj/libpng"
jpeg_obj="$deps/obj/libjpeg"
build_target "$png_src" "$png_obj" png_static \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF &
png_pid=$!
build_target "$jpeg_src" "$jpeg_obj" jpeg-static \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF &
jpeg_pid=$!

failed=0
wait "$png_pid" || { tail -n 30 "$png_obj.log" >&2; failed=1; }
wait "$jpeg_pid" || { tail -n 30 "$jpeg_obj.log" >&2; failed=1; }
[ "$failed" -eq 0 ] || { echo "build-deps: a library failed to build (logs in $deps/obj)" >&2; exit 1; }
step "libpng and libjpeg-turbo built"

cp "$png_src/png.h" "$png_src/pngconf.h" "$png_obj/pnglibconf.h" "$prefix/include/"
cp "$(find "$png_obj" -maxdepth 1 -name 'libpng*.a' | head -n 1)" "$prefix/lib/libpng.a"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/jerror.h" "$jpeg_obj/jconfig.h" \
    "$prefix/include/"
cp "$jpeg_obj/libjpeg.a" "$prefix/lib/libjpeg.a"

# JUCE's JPEG loader includes jpeglib.h inside its own namespace with
# JPEG_INTERNALS defined: it needs the internal header jpegint.h, and it names
# `boolean` through that namespace. On Windows, jconfig.h leaves `boolean` to
# rpcndr.h (in the global namespace) once <windows.h> is in; declaring it in
# every including scope gives the same type (unsigned char) where JUCE looks.
cp "$jpeg_src/jpegint.h" "$prefix/include/"
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1 /* declared in every including scope */|' "$prefix/include/jconfig.h"
grep -q 'declared in every including scope' "$prefix/include/jconfig.h" || {
    echo "build-deps: jconfig.h has changed shape; the boolean declaration was not adjusted" >&2
    exit 1
}

echo "$stamp" > "$prefix/.stamp"
echo "build-deps: built $stamp into $prefix"
