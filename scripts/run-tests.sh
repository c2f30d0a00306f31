#!/usr/bin/env bash
# Builds the tests and the standalone app, then runs the whole suite (unit tests and the app's smoke test).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target vorn_tests VornFerrolumine_Standalone
cd build && ctest --output-on-failure -j "$(nproc)"
