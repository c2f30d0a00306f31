#!/usr/bin/env bash
# Builds the instrument's library, tests, app and tools and runs the whole suite: the unit and app tests,
# then the fuzz targets (about a minute) and the two-thread tests under ThreadSanitizer, each checked
# build in its own folder. VORN_QUICK=1 runs only the unit and app tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target vorn_tests vorn_ui_tests VornFerrolumine_Standalone vorn_render vorn_bench vorn_ui_bench vorn_shot
(cd build && ctest --output-on-failure -j "$(nproc)")
if [ "${VORN_QUICK:-0}" != "1" ]; then
    scripts/run-fuzz.sh
    scripts/run-tsan.sh
fi
