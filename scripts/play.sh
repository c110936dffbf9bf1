#!/usr/bin/env bash
# Plays the game: installs what it needs (Debian 12), builds it in build/release, makes the
# stand-in data set in gamedata/ when it is missing or incomplete, and starts quillora in
# that folder. Arguments go to the game:
#   scripts/play.sh           play (the first start converts the art behind a progress window)
#   scripts/play.sh install   convert the art again, then end
#   scripts/play.sh clear     delete the converted art, then end
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/gamedata"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DQUILLORA_BENCH=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target quillora makedata

# Every file the manifest lists must be there; otherwise the set is made (again).
complete=1
while read -r path _; do
  case "$path" in '' | '#'*) continue ;; esac
  if [ ! -e "$data/${path//\\//}" ]; then
    complete=0
    break
  fi
done <"$root/tools/makedata/manifest.txt"
if [ "$complete" -eq 0 ]; then
  echo "Making the stand-in data set in $data"
  "$root/build/release/tools/makedata/makedata" "$data"
fi

cd "$data"
exec "$root/build/release/quillora" "$@"
