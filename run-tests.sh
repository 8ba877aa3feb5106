#!/usr/bin/env bash
# Set-up, build, then every test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$jobs"
(cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$jobs")
