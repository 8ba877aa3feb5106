#!/usr/bin/env bash
# Set-up, build, then every test suite. Each step lives in tools/ci/.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
for step in tools/ci/[0-9]*.sh; do
    echo "=== $step"
    bash "$step"
done
