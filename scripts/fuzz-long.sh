#!/usr/bin/env bash
# Every fuzz target to a fixed number of executions (10 million unless told otherwise), not
# part of CI. Builds the fuzz targets with clang in build/fuzz, starts each on its committed
# seeds (fuzz/corpus/<target>, read only; what it finds goes to build/fuzz/fuzz-long/<target>)
# and prints how long each took. Targets run side by side, QUILLORA_FUZZ_JOBS at a time
# (default: half the cores).
#
#   bash scripts/fuzz-long.sh [executions] [target...]
#
# QUILLORA_FUZZ_LONG_SECONDS caps each target's time as well; a target stopped by it prints
# how many executions it did in that time.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10000000}
shift || true
jobs=${QUILLORA_FUZZ_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_FUZZ=ON \
    -DQUILLORA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null
# The settings target writes and syncs a file on every input: in memory where there is a
# RAM folder.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
work=$(cd "$build" && pwd)/fuzz-long
mkdir -p "$work"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for bin in "$build"/fuzz/*_fuzz; do
    [ -x "$bin" ] && targets+=("$(basename "$bin")")
  done
fi

fuzz_one() {
    local name=$1 runs=$2 build=$3 work=$4
    local corpus="$work/$name" log="$work/$name.log"
    mkdir -p "$corpus"
    local seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
    local start=$(date +%s)
    local cap=()
    [ -n "${QUILLORA_FUZZ_LONG_SECONDS:-}" ] && cap=(-max_total_time="$QUILLORA_FUZZ_LONG_SECONDS")
    if "$build/fuzz/$name" -runs="$runs" "${cap[@]}" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
        "$corpus" "${seeds[@]}" >"$log" 2>&1; then
        local done_line=$(grep -m1 -h "^Done" "$log" || grep -h "stat::number_of_executed_units" "$log" || true)
        echo "ok $name: $done_line ($(( $(date +%s) - start )) s)"
    else
        echo "FAIL $name ($log)"
        tail -n 30 "$log"
    fi
}
export -f fuzz_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "fuzz_one {} $runs $build $work" |
    tee "$work/summary.txt"
! grep -q '^FAIL' "$work/summary.txt"
