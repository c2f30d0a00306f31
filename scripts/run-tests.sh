#!/usr/bin/env bash
# Builds the instrument's library, tests, app and tools and runs the whole suite: the unit and app tests,
# then the fuzz targets (about a minute) and the two-thread tests under ThreadSanitizer, each checked
# build in its own folder. VORN_QUICK=1 runs only the unit and app tests. VORN_JOBS limits the parallel
# jobs of every build and of CTest (default: one per core).
#
# A test that cannot run here (a missing tool or locale) is reported as skipped. With VORN_REQUIRE_ALL=1
# (the CI sets it) every test must run: the tests that skip themselves fail instead, and a test CTest
# still reports as not run fails the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
jobs="${VORN_JOBS:-$(nproc)}"
cmake --build build -j "$jobs"
log=build/ctest.log
(cd build && ctest --output-on-failure --no-tests=error -j "$jobs") 2>&1 | tee "$log"
if [ "${VORN_REQUIRE_ALL:-0}" = "1" ] && grep -q "^The following tests did not run:" "$log"; then
    sed -n '/^The following tests did not run:/,/^$/p' "$log"
    echo "FAIL: every test must run (VORN_REQUIRE_ALL=1), and the tests above did not"
    exit 1
fi
if [ "${VORN_QUICK:-0}" != "1" ]; then
    scripts/run-fuzz.sh
    scripts/run-tsan.sh
fi
