#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a fixed time on its committed seed corpus,
# fuzz/corpus/<target> (read only: what the run finds goes to <build>/fuzz-work/<target>).
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
cd "$(dirname "$0")/.."
# Targets that save files (the settings loader writes and syncs on every input) work in
# memory where the machine has a RAM folder, so a busy disk cannot make a sync look like a
# hang.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  seeds=()
  if [ -d "fuzz/corpus/$name" ]; then
    seeds+=("fuzz/corpus/$name")
  else
    echo "-- $name has no seeds in fuzz/corpus/$name"
  fi
  echo "-- $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=0 \
         "$work" "${seeds[@]}" >"$build/fuzz-work/$name.log" 2>&1 || {
    tail -n 60 "$build/fuzz-work/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
done
