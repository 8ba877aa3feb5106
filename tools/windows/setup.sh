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
    dpkg-dev cmake patch
    xvfb xauth imagemagick
)

source "$(dirname "${BASH_SOURCE[0]}")/../lib/apt.sh"
mapfile -t missing < <(missing_packages "${packages[@]}")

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

# No recommends: wine64 would pull in wine32, which needs the i386 architecture.
APT_FORCE_UPDATE="$need_update" install_packages "${missing[@]}"
