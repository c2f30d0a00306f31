#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ (clang, AddressSanitizer and UBSan over the whole library),
# writes their seed corpus from what the instrument itself writes, and runs each target for a bounded time
# (VORN_FUZZ_SECONDS each, default 12). Fails when a target crashes, leaks, hangs or trips a check; the
# input that did it is left in build-fuzz/run/crashes/ and belongs in tests/FuzzRegressionTest.cpp.
# The corpus grows in build-fuzz/run/corpus/ from run to run. VORN_JOBS limits the build's parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${VORN_FUZZ_SECONDS:-12}"
build=build-fuzz
work="$build/run"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORN_FUZZ=ON
cmake --build "$build" --target vorn_fuzz -- ${VORN_JOBS:+-j"$VORN_JOBS"}

rm -rf "$work/seeds" "$work/crashes"
mkdir -p "$work/crashes"
"$build/fuzz/vorn_fuzz_seeds" "$work/seeds"

targets=(midi_map_file controller_map midi_dispatch state_restore user_preset)

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for t in "${targets[@]}"; do
    corpus="$work/corpus/$t"
    mkdir -p "$corpus"
    dict=()
    [ -f "$work/seeds/$t.dict" ] && dict=(-dict="$work/seeds/$t.dict")
    echo "== fuzz_$t for ${seconds}s"
    # New inputs go to the first folder; the seeds are read but never changed.
    if ! "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
            "${dict[@]}" -artifact_prefix="$work/crashes/$t-" "$corpus" "$work/seeds/$t" \
            > "$work/$t.log" 2>&1; then
        failed+=("$t")
        tail -n 60 "$work/$t.log"
    else
        grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$t.log" || true
    fi
done

if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]}; inputs in $work/crashes/:"
    ls -l "$work/crashes/"
    exit 1
fi
echo "fuzzing passed: ${targets[*]}"
