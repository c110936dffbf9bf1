#!/usr/bin/env bash
# Builds the stand-in data set into a folder: a release build of makedata in build/release,
# then makedata itself. With --contact-sheets DIR it also writes PNG pages of every picture.
#   scripts/make-data.sh gamedata
#   scripts/make-data.sh gamedata --contact-sheets build/contact-sheets
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: scripts/make-data.sh <folder> [--contact-sheets <folder>]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$1"
shift
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target makedata
"$root/build/release/tools/makedata/makedata" "$out" "$@"
