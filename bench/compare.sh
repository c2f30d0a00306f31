#!/usr/bin/env bash
# Speed of this work tree against revision REV, measured in the same run on the same machine: builds REV
# beside the work tree (bench/build-base.sh), then runs vorn_bench for the two alternately, ROUNDS times
# (default 3), and prints per figure the median real-time ratio of each and work / base. The figures: the
# default patch and the stress patch (also in the SSE2 build of the hot loops, where the work tree has two;
# REV's runs its only one), the default patch in 32-sample blocks, the five presets slowest on REV,
# and the worst block against the median; then each side's instruction count for 2 s of the default patch
# and of the stress patch under callgrind, the repeatable figure on a loaded machine.
#   usage: bench/compare.sh REV [ROUNDS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=$(git rev-parse --short "${1:?usage: bench/compare.sh REV [ROUNDS] [SECONDS]}")
rounds=${2:-3}
seconds=${3:-10}
base=$(bench/build-base.sh "$rev")
cmake --build build -j "${VORN_JOBS:-6}" --target vorn_bench >&2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"

# The five slowest presets on REV, from one pass over every preset.
echo "finding REV's slowest presets..." >&2
"$base/bench/vorn_bench" --seconds 2 >"$scratch/all.txt"
slowest=$(grep '^preset' "$scratch/all.txt" | sed -E 's/^preset ([0-9]+) .*: ([0-9.]+) x real time.*/\2 \1/' |
    sort -n | head -5 | awk '{print $2}')

# figure name | vorn_bench arguments
figures=("default patch|--preset 0" "default patch, SSE2 build|--preset 0 --narrow" "stress patch|--preset 0 --stress"
    "stress patch, SSE2 build|--preset 0 --stress --narrow" "32-sample blocks|--preset 0 --block 32")
for p in $slowest; do
    figures+=("preset $p|--preset $p")
done

for ((r = 1; r <= rounds; ++r)); do
    echo "round $r of $rounds..." >&2
    for f in "${figures[@]}"; do
        args=${f#*|}
        for side in base work; do
            bin=build/bench/vorn_bench
            [ $side = base ] && bin="$base/bench/vorn_bench"
            # shellcheck disable=SC2086
            "$bin" --seconds "$seconds" $args | grep '^preset' |
                sed -E "s/.*: ([0-9.]+) x real time, worst block ([0-9.]+) x median.*/\1 \2/" >>"$scratch/$side-${f%%|*}"
        done
    done
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
name() { grep "^preset $1 " "$scratch/all.txt" | sed -E 's/^preset [0-9]+ (.*), [0-9]+-sample.*/\1/'; }

printf '\n%-34s %12s %12s %8s %14s\n' "figure (x real time, median of $rounds)" "$rev" "work" "ratio" "worst/median"
for f in "${figures[@]}"; do
    key=${f%%|*}
    label=$key
    case $key in preset*) label="$key $(name "${key#preset }")" ;; esac
    b=$(awk '{print $1}' "$scratch/base-$key" | median)
    w=$(awk '{print $1}' "$scratch/work-$key" | median)
    bw=$(awk '{print $2}' "$scratch/base-$key" | median)
    ww=$(awk '{print $2}' "$scratch/work-$key" | median)
    printf '%-34s %12.1f %12.1f %8.2f %6.1f -> %-5.1f\n' "$label" "$b" "$w" "$(echo "$w / $b" | bc -l)" "$bw" "$ww"
done

# The small-block figure against the same build's 512-sample blocks.
for side in base work; do
    d=$(awk '{print $1}' "$scratch/$side-default patch" | median)
    s=$(awk '{print $1}' "$scratch/$side-32-sample blocks" | median)
    printf '%-34s %s %.2f\n' "32-sample blocks / 512, $side" "" "$(echo "$s / $d" | bc -l)"
done

if command -v valgrind >/dev/null; then
    printf '\n%-34s %12s %12s %8s\n' "instructions per sample (2 s)" "$rev" "work" "ratio"
    for f in "default patch|--preset 0" "stress patch|--preset 0 --stress" "$(echo "$slowest" | head -1 | sed 's/.*/preset &|--preset &/')"; do
        for side in base work; do
            bin=build/bench/vorn_bench
            [ $side = base ] && bin="$base/bench/vorn_bench"
            # shellcheck disable=SC2086
            valgrind --tool=callgrind --callgrind-out-file="$scratch/cg-$side" --toggle-collect='VornSarvelProcessor::processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&)' \
                "$bin" --seconds 2 ${f#*|} >/dev/null 2>"$scratch/cg-$side.log"
            grep -E 'Collected' "$scratch/cg-$side.log" | awk '{print $NF}' >"$scratch/ir-$side"
        done
        # vorn_bench renders the 2 s twice (once timed whole, once block by block): 192000 samples each.
        b=$(cat "$scratch/ir-base")
        w=$(cat "$scratch/ir-work")
        printf '%-34s %12.0f %12.0f %8.2f\n' "${f%%|*}" "$(echo "$b / 192000" | bc -l)" "$(echo "$w / 192000" | bc -l)" "$(echo "$b / $w" | bc -l)"
    done
fi
