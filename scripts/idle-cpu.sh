#!/usr/bin/env bash
# Measures how much CPU the running game takes while the player does nothing: the release
# build on a private 800 x 600 Xvfb, a fresh stand-in data set and an empty save folder; a
# profile is typed in, and once the main menu stands still the game's CPU time is read from
# /proc over 10 s; then the player goes on to the first story level (skipping the cut-scene
# and the tours) and the CPU is read again over an idle board. The loop should sleep rather
# than spin: the aim is below 10 % of one core on both.
#
#   bash scripts/idle-cpu.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-10}
build=$root/build/release

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))" --target quillora makedata >/dev/null

work=$(mktemp -d)
game_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$build/tools/makedata/makedata" "$work/game" >/dev/null
mkdir -p "$work/appdata"

# An 800 x 600 server of our own, so that full screen is the game's own size.
number=""
for n in $(seq 140 199); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then number=$n; break; fi
done
[ -n "$number" ] || { echo "no free X display number" >&2; exit 1; }
Xvfb ":$number" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$number"
for _ in $(seq 1 50); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.2
done

cd "$work/game"
XDG_DATA_HOME="$work/appdata" SDL_AUDIODRIVER=dummy QUILLORA_TEST_BOARD_DUMP="$work/board.txt" \
  "$build/quillora" >"$work/game.log" 2>&1 &
game_pid=$!
cd "$root"

# The first start converts the art; the menu then asks for a profile.
window=""
for _ in $(seq 1 120); do
  window=$(xdotool search --name '^Quillora$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the game's window did not appear" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 12  # the logo and its fades
xdotool type --delay 80 "idle"
xdotool key Return
sleep 3
xdotool mousemove 500 500
sleep 2

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
measure() {
  local before after
  before=$(cpu)
  sleep "$seconds"
  after=$(cpu)
  awk -v a="$after" -v b="$before" -v t="$ticks" -v s="$seconds" -v what="$1" \
      'BEGIN { printf "%s, idle: %.1f %% of one core over %d s (aim: below 10 %%)\n", what, 100 * (a - b) / t / s, s }'
  kill -0 "$game_pid" 2>/dev/null || { echo "the game ended early" >&2; exit 1; }
}
measure "main menu"

# Play, the cut-scene skipped, the map's tour, Play, the quick tutorial, no lesson: the
# board dumps itself once it has settled. Each click is repeated until its screen answers,
# since buttons take no clicks while their screen fades in.
click() { xdotool mousemove "$1" "$2" click 1; sleep 3; }
for _ in 1 2 3 4; do
  [ -s "$work/board.txt" ] && break
  click 171 207   # Play
  click 703 566   # skip the cut-scene
  click 588 447   # the map's welcome: OK
  click 403 551   # the map: Play
  click 727 569   # the quick tutorial: OK
  click 210 577   # the helper's lesson: no
  sleep 3
done
[ -s "$work/board.txt" ] || { echo "the first story level was not reached" >&2; exit 1; }
xdotool mousemove 790 590
sleep 3
measure "story level board"
