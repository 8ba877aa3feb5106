#!/usr/bin/env bash
# Set-up, Release build of Brasko.vst3, then the command-line host shows what a DAW sees.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
bundle=build/Brasko_artefacts/Release/VST3/Brasko.vst3
echo "Built $bundle"
if [ -x build/tools/brasko-host_artefacts/Release/brasko-host ]; then
    build/tools/brasko-host_artefacts/Release/brasko-host info "$bundle"
fi
