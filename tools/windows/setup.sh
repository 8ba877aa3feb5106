#!/usr/bin/env bash
# Installs what the Windows build and its tests under Wine need on a Debian 12
# machine: the MinGW-w64 cross compiler (POSIX threads), zlib for MinGW, Wine
# (64-bit only, no i386 multiarch), a virtual X display, and a deb-src entry
# so that build-deps.sh can fetch the libpng and libjpeg-turbo sources that
# Debian ships. Safe to run again; does nothing once everything is there.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    wine wine64
    dpkg-dev cmake
    xvfb xauth imagemagick
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Source packages come from the same archive and suite as the binary ones.
need_update=0
src_list=/etc/apt/sources.list.d/brasko-bookworm-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    "${sudo_cmd[@]}" tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" -eq 1 ]; then
    "${sudo_cmd[@]}" apt-get update -q
fi
if [ "${#missing[@]}" -gt 0 ]; then
    # No recommends: wine64 would pull in wine32, which needs the i386 architecture.
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
