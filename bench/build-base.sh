#!/usr/bin/env bash
# Builds revision REV of the instrument beside the work tree, in build/base-REV, with this work tree's
# bench/ (the measuring tools stay the same; only the instrument is REV's). Prints the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
rev=$(git rev-parse --short "${1:?usage: bench/build-base.sh REV}")
root="build/base-$rev"
mkdir -p "$root/src"
if [ ! -f "$root/src/CMakeLists.txt" ]; then
    git archive "$rev" | tar -x -C "$root/src"
fi
rm -rf "$root/src/bench" && cp -r bench "$root/src/bench"
cmake -S "$root/src" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j "${VORN_JOBS:-6}" --target vorn_bench vorn_same >&2
echo "$root/build"
