#!/usr/bin/env bash
# The Windows module: cross-built with MinGW-w64 into build-win/, then its
# tests run under 64-bit Wine on a virtual X display. Everything it caches
# (codec libraries, Wine prefix) lives in build-win/.
set -euo pipefail
cd "$(dirname "$0")/../.."

build="${BRASKO_WINDOWS_BUILD_DIR:-build-win}"
jobs="$(nproc)"
started=$SECONDS
phase() { echo "--- windows: $1 ($((SECONDS - started)) s)"; }

tools/windows/setup.sh
phase "set-up done"

export WINEPREFIX="$PWD/$build/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$build"

# Wine's first start builds its prefix; let it do so while the compiler works.
wine wineboot --init >"$build/wineboot.log" 2>&1 &
wineboot_pid=$!

BRASKO_JOBS="$jobs" tools/windows/build-deps.sh "$build"
phase "codec libraries ready"

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$jobs"
phase "module and tests built"

wait "$wineboot_pid" || { cat "$build/wineboot.log"; exit 1; }
phase "Wine prefix ready"

status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash -c 'ctest --test-dir "$0" -L windows --output-on-failure --timeout 300; status=$?; wineserver -k; exit $status' "$build" \
    || status=$?
phase "tests under Wine done"
exit "$status"
