#!/usr/bin/env bash
# Runs every fuzz target in a build folder for a fixed time on its seed corpus.
# A seed corpus is made by the target's test (tests write into <build>/fuzz-corpus/<target>)
# or lives in fuzz/corpus/<target>.
set -euo pipefail
build=$1
seconds=${2:-20}
for bin in "$build"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work="$build/fuzz-work/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  [ -d "build/test/fuzz-corpus/$name" ] && seeds+=("build/test/fuzz-corpus/$name")
  echo "-- $name for ${seconds}s"
  "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
         "$work" "${seeds[@]}" >"$build/fuzz-work/$name.log" 2>&1 || {
    tail -n 60 "$build/fuzz-work/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
done
