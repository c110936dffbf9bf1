#!/usr/bin/env bash
# A long run of the monkey, not part of CI: many seeds side by side, 10 million frames in all
# unless told otherwise, under the sanitizers of the test build. Every failure is listed with
# the line that replays it. Some runs are killed at a random moment, and the settings file
# they leave must still load.
#
#   bash scripts/soak.sh [total frames] [frames per seed] [first seed]
#
# QUILLORA_SOAK_JOBS sets how many run at once (default: half the cores). QUILLORA_SOAK_BUILD=
# release plays the optimised build without the sanitizers instead, about ten times as many
# frames in the same time (the watchdog, the settings and the allocation checks still hold).
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-10000000}
per=${2:-100000}
first=${3:-1000}
jobs=${QUILLORA_SOAK_JOBS:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
if [ "${QUILLORA_SOAK_BUILD:-test}" = release ]; then
  build=build/release
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
else
  build=build/test
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON >/dev/null
fi
work=$build/soak
binary=$build/tests/test_whole_monkey_test

cmake --build "$build" -j"$jobs" --target test_whole_monkey_test >/dev/null
rm -rf "$work" "$build/test-output/monkey"
mkdir -p "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QUILLORA_BINARY_DIR=$(cd "$build" && pwd)

seeds=$(( (total + per - 1) / per ))
echo "soak: $seeds seeds of $per frames from seed $first, $jobs at a time"

run_seed() {
    local seed=$1 per=$2 work=$3 binary=$4
    local log="$work/seed-$seed.log"
    if (( seed % 10 == 0 )); then
        # Killed somewhere in its run: what it saved last must load.
        local folder="$work/appdata-$seed"
        mkdir -p "$folder"
        QUILLORA_MONKEY_APPDATA=$folder QUILLORA_MONKEY_SEED=$seed QUILLORA_MONKEY_FRAMES=$per \
            timeout -s KILL $(( 5 + RANDOM % 60 )) "$binary" --gtest_filter='MonkeyReplay.TheSeed*' \
            >"$log" 2>&1 || true
        if [ -e "$folder/Brightfen/Quillora/data5.cnf" ] &&
           ! QUILLORA_MONKEY_APPDATA=$folder "$binary" \
               --gtest_filter='MonkeyReplay.TheSettingsFileOfAKilledRunLoads' >>"$log" 2>&1; then
            echo "FAIL seed $seed: the settings file of the killed run does not load ($log)"
        fi
        return 0
    fi
    if QUILLORA_MONKEY_SEED=$seed QUILLORA_MONKEY_FRAMES=$per \
        "$binary" --gtest_filter='MonkeyReplay.TheSeed*' >"$log" 2>&1; then
        echo "ok seed $seed"
    else
        echo "FAIL seed $seed ($log)"
        grep -m1 -h "replay:" "$log" || true
    fi
}
export -f run_seed

start=$(date +%s)
seq "$first" $(( first + seeds - 1 )) |
    xargs -P "$jobs" -I{} bash -c "run_seed {} $per $work $binary" | tee "$work/summary.txt"
end=$(date +%s)
failed=$(grep -c '^FAIL' "$work/summary.txt" || true)
frames=$(grep -h '^monkey seed' "$work"/seed-*.log | awk '{s += $4} END {print s + 0}')
echo "soak: $frames frames played to the end in $(( end - start )) s, $failed failures"
echo "reached over every seed: $(cat "$build"/test-output/monkey/reached-*.txt 2>/dev/null | sort -u |
    paste -sd ',' - | sed 's/,/, /g')"
[ "$failed" -eq 0 ]
