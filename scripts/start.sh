#!/usr/bin/env bash
# Installs the dependencies, builds the standalone instrument and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target VornFerrolumine_Standalone
exec "build/VornFerrolumine_artefacts/Release/Standalone/VORN FERROLUMINE"
