#!/usr/bin/env bash
# Release build of the module, tools, tests and benchmarks; every CTest suite
# under a virtual X display (the install into a scratch prefix among them).
set -euo pipefail
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
(
    cd build
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs" --timeout 600
)

# The documented alternative install into the user's ~/.vst3, with a scratch
# home: it only changes install rules, so reconfiguring rebuilds nothing.
home="$(mktemp -d)"
trap 'rm -rf "$home"; cmake -S . -B build -DBRASKO_INSTALL_TO_USER_VST3=OFF >/dev/null' EXIT
HOME="$home" cmake -S . -B build -DBRASKO_INSTALL_TO_USER_VST3=ON >/dev/null
HOME="$home" cmake --install build >/dev/null
cmp build/Brasko_artefacts/Release/VST3/Brasko.vst3/Contents/x86_64-linux/Brasko.so \
    "$home/.vst3/Brasko.vst3/Contents/x86_64-linux/Brasko.so"
echo "installed into ~/.vst3: $home/.vst3/Brasko.vst3"
