#!/usr/bin/env bash
# Builds the instrument's library and tests, then runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target vorn_tests VornFerrolumine_Standalone vorn_render vorn_bench
cd build && ctest --output-on-failure -j "$(nproc)"
