#!/usr/bin/env bash
# Set-up, Release build of Brasko.vst3, then the command-line host shows what a
# DAW sees of it and renders a short generated signal through it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
bundle=build/Brasko_artefacts/Release/VST3/Brasko.vst3
host=build/tools/brasko-host_artefacts/Release/brasko-host
echo "Built $bundle"
"$host" info "$bundle"
"$host" render "$bundle" --out build/render-demo.wav --seconds 2 --heat 60
