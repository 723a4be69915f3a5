#!/bin/sh
# Builds the score-file fuzzer with clang and runs it: run-fuzz.sh BUILD_DIR [SECONDS]
set -eu

build=${1:?usage: run-fuzz.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)

cmake -S "$source" -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON \
  -DVELMORA_BUILD_SHELL=OFF \
  -DVELMORA_BUILD_BENCH=OFF
cmake --build "$build" --target high_scores_fuzz -j8

# New inputs go to a working corpus in the build directory; the checked-in one only seeds it.
work="$build/fuzz-corpus/high_scores"
mkdir -p "$work"
"$build/tests/fuzz/high_scores_fuzz" \
  -max_total_time="$seconds" \
  -max_len=4096 \
  -print_final_stats=1 \
  -artifact_prefix="$build/" \
  "$work" "$here/corpus"
