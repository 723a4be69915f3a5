#!/bin/sh
# Builds the fuzzers with clang and runs each in turn: run-fuzz.sh BUILD_DIR [SECONDS [TARGET...]]
# SECONDS is each target's time (default 60); without TARGETs every one runs.
set -eu

build=${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS [TARGET...]]}
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=${*:-high_scores_fuzz plain_reader_fuzz kept_game_fuzz script_fuzz}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)

cmake -S "$source" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_SHELL=OFF \
  -DVELMORA_BUILD_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j"${JOBS:-8}"

for target in $targets; do
  case $target in
    high_scores_fuzz | plain_reader_fuzz) corpus=corpus ;;
    *) corpus=${target%_fuzz}_corpus ;;
  esac
  # New inputs go to a working corpus in the build directory; the checked-in one only seeds it.
  work="$build/fuzz-corpus/$target"
  mkdir -p "$work"
  echo "run-fuzz: $target for $seconds s"
  "$build/tests/fuzz/$target" \
    -max_total_time="$seconds" \
    -max_len=4096 \
    -print_final_stats=1 \
    -artifact_prefix="$build/$target-" \
    "$work" "$here/$corpus"
done
