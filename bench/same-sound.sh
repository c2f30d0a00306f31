#!/usr/bin/env bash
# Compares the engine's output in this work tree with revision REV's, sample for sample: the first 2 s of
# every factory preset (plain, under the stress patch, at odd block sizes) and the golden renders' cases.
# Passes when every case is bit-identical, or with --within DB when the largest difference stays below DB
# re full scale.   usage: bench/same-sound.sh REV [--within DB]
set -euo pipefail
cd "$(dirname "$0")/.."
rev=$(git rev-parse --short "${1:?usage: bench/same-sound.sh REV [--within DB]}")
shift
base=$(bench/build-base.sh "$rev")
cmake --build build -j "${VORN_JOBS:-6}" --target vorn_same >&2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
"$base/bench/vorn_same" --write "$scratch/before" >/dev/null
build/bench/vorn_same --against "$scratch/before" "$@"
