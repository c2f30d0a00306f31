#!/usr/bin/env bash
# Builds the library and the tests with ThreadSanitizer in build-tsan/ and runs the tests that use the
# processor from the audio and the message thread at once (VORN_TSAN_FILTER, default RealTimeThreads.*).
# Fails on any ThreadSanitizer report. VORN_JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-tsan
filter="${VORN_TSAN_FILTER:-RealTimeThreads.*}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORN_TSAN=ON
cmake --build "$build" --target vorn_tests -- ${VORN_JOBS:+-j"$VORN_JOBS"}

log="$build/tsan.log"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1 exitcode=66 second_deadlock_stack=1}"
# Without address-space randomisation: this ThreadSanitizer maps its shadow memory at fixed places that a
# kernel with more mmap randomisation may already have used.
run=("$build/tests/vorn_tests" --gtest_filter="$filter")
if command -v setarch > /dev/null; then
    run=(setarch "$(uname -m)" -R "${run[@]}")
fi

status=0
"${run[@]}" > "$log" 2>&1 || status=$?
grep -E '^\[ *(OK|FAILED|PASSED) *\]' "$log" || true
if [ "$status" -ne 0 ] || grep -q "WARNING: ThreadSanitizer" "$log"; then
    grep -A 40 "WARNING: ThreadSanitizer" "$log" | head -n 120 || tail -n 60 "$log"
    echo "ThreadSanitizer run failed (exit $status); the whole log is $log"
    exit 1
fi
echo "ThreadSanitizer run passed: $filter"
