#!/usr/bin/env bash
# Release build of the module, tools, tests and benchmarks; every CTest suite
# under a virtual X display.
set -euo pipefail
jobs="$(nproc)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs" --timeout 600
