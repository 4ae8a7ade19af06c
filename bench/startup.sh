#!/usr/bin/env bash
# Start-up and memory of the real program, in wall time:
#   launch to the first frame, launch to the interactive main menu (the game scene's first frame), the preload
#   scene's wait between them and what follows the wait (the game scene's load and first frame), each measured
#   from this script's launch of the process (so loading the libraries counts) and as the program saw it; peak
#   memory windowed at the menu and headless in a race. SKY_BIN names another build of the program.
# The windowed game runs on SDL's offscreen video driver (the real window and GL code, no X server) with the
# frame cap off; its quality is the windowed game's on this machine (a software rasterizer gets no MSAA and no
# anisotropic filtering) unless --msaa/--aniso are passed through.
#   bench/startup.sh [runs] [extra options for the windowed game]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
shift || true
bin=${SKY_BIN:-build/release/sky-derby}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: >"$data/first" ; : >"$data/menu" ; : >"$data/inner_first" ; : >"$data/wait" ; : >"$data/rss" ; : >"$data/after"
for i in $(seq "$runs"); do
  start=$(date +%s.%N)
  SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$bin" --data-dir "$data/d" --seconds 1.5 --max-fps 0 "$@" \
    2>"$data/log" >/dev/null
  first_unix=$(grep -oP 'first frame [0-9.]+ s after launch \(unix time \K[0-9.]+' "$data/log")
  inner_first=$(grep -oP 'start-up: first frame \K[0-9.]+' "$data/log")
  scene0=$(grep -oP 'start-up: scene 0 .* first shown \K[0-9.]+' "$data/log")
  scene1=$(grep -oP 'start-up: scene 1 .* first shown \K[0-9.]+' "$data/log")
  calc() { awk "BEGIN { printf \"%.3f\n\", $1 }"; }
  calc "$first_unix - $start" >>"$data/first"
  echo "$inner_first" >>"$data/inner_first"
  calc "$first_unix - $start + $scene1 - $inner_first" >>"$data/menu"
  # The game scene's load at the end of the wait and its first frame, as the program logs them (ms).
  after=$(grep -oP 'scene load: scene 1 .*: \K[0-9.]+(?= ms in all)' "$data/log" | head -1)
  calc "$after / 1000" >>"$data/after"
  calc "$scene1 - $scene0 - $after / 1000" >>"$data/wait"
  grep -oP 'peak_rss_mb=\K[0-9.]+' "$data/log" >>"$data/rss"
done
renderer=$(grep -oP 'renderer: \K.*' "$data/log" | head -1)
echo "windowed (SDL offscreen driver, frame cap off, $renderer), median of $runs runs:"
echo "  launch to first frame        $(median <"$data/first") s   (as the program saw it: $(median <"$data/inner_first") s)"
echo "  launch to interactive menu   $(median <"$data/menu") s   (of which the preload scene's wait: $(median <"$data/wait") s;" \
  "after it the game scene's load and first frame: $(median <"$data/after") s)"
echo "  peak memory at the menu      $(median <"$data/rss") MB"

# Headless: a whole race on the shipped first level, the player's car on the autopilot.
printf '{"cmd":"wait","seconds":1.5}\n{"cmd":"input","autopilot":true}\n{"cmd":"tap","path":"UI/Main/Play"}\n{"cmd":"wait","seconds":90}\n' \
  >"$data/race.jsonl"
ALSOFT_DRIVERS=null "$bin" --headless --seed 1 --data-dir "$data/h" --automation "$data/race.jsonl" 2>"$data/hlog" >/dev/null
echo "headless race (level 1, 8 cars, seed 1): peak memory $(grep -oP 'peak_rss_mb=\K[0-9.]+' "$data/hlog") MB," \
  "$(grep -oP 'race \w+ state_hash' "$data/hlog" | head -1 | cut -d' ' -f2)"

# Windowed race: the same race drawn every frame.
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$bin" --seed 1 --data-dir "$data/w" --max-fps 0 --automation "$data/race.jsonl" "$@" \
  2>"$data/wlog" >/dev/null
echo "windowed race (level 1, 8 cars, seed 1): peak memory $(grep -oP 'peak_rss_mb=\K[0-9.]+' "$data/wlog") MB"
