#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test:
# the unit and screen tests (some under Xvfb), the ThreadSanitizer build of the threaded
# tests, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/setup.sh

# A private X server for the real-window tests.
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if command -v Xvfb >/dev/null 2>&1; then
  for n in $(seq 91 120); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export QUILLORA_TEST_DISPLAY=":$n"
      break
    fi
  done
  sleep 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

echo "== build (address and undefined-behaviour sanitizers)"
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_SANITIZE=ON -DQUILLORA_BENCH=ON >/dev/null
cmake --build build/test -j"$jobs"

echo "== tests"
(cd build/test && ctest --output-on-failure -j"$jobs" --timeout 600)

if ls tests/*/*_thread_test.cpp >/dev/null 2>&1; then
  echo "== thread sanitizer"
  cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_TSAN=ON -DQUILLORA_BENCH=OFF >/dev/null
  cmake --build build/tsan -j"$jobs"
  (cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 600)
fi

if ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  echo "== fuzz"
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DQUILLORA_FUZZ=ON -DQUILLORA_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j"$jobs"
  bash scripts/fuzz.sh build/fuzz "${QUILLORA_FUZZ_SECONDS:-20}"
fi

echo "== all tests passed"
