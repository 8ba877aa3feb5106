#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git ca-certificates patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
    libasound2-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev llvm-14
    xvfb xauth
    fonts-dejavu-core
    python3
)

source "$(dirname "${BASH_SOURCE[0]}")/lib/apt.sh"
mapfile -t missing < <(missing_packages "${packages[@]}")

# Node.js and npm fetch the embedded font; a machine may already carry its own.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

install_packages "${missing[@]}"

# The embedded font comes from the npm registry, checked against a recorded checksum.
"$(dirname "${BASH_SOURCE[0]}")/fetch-font.sh"
