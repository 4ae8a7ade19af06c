#!/usr/bin/env bash
# Level to level in wall time: the game scene reloaded into the next level (the load at the end of a frame and
# the first frame of the new level, in which it starts and is shown), as the program logs it, headless and
# windowed, per environment theme (each theme brings its own scenery). The automation driver calls the game
# manager's NextLevel 20 times from a fresh profile (levels 2 to 21: every theme, five levels each) and reads
# the theme of each new level. The first load of the game scene (from the preload scene) is start-up, not a
# reload, and is left out. The windowed game runs on SDL's offscreen video driver with the frame cap off.
#   bench/reload.sh [runs] [extra options for both modes]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
shift || true
bin=${SKY_BIN:-build/release/sky-derby}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  echo '{"cmd":"wait","seconds":1.5}'
  for _ in $(seq 20); do
    echo '{"cmd":"call","component":"GameManager","method":"NextLevel"}'
    echo '{"cmd":"wait","seconds":0.25}'
    echo '{"cmd":"get","component":"EnvironmentManager","field":"themeIndex"}'
  done
} >"$work/levels.jsonl"

# One run: "theme milliseconds" per reload.
run_once() {
  local mode=$1
  shift
  rm -rf "$work/d"
  if [ "$mode" = headless ]; then
    ALSOFT_DRIVERS=null "$bin" --headless --seed 1 --data-dir "$work/d" --automation "$work/levels.jsonl" "$@" \
      >"$work/out" 2>"$work/log"
  else
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$bin" --seed 1 --data-dir "$work/d" --max-fps 0 \
      --automation "$work/levels.jsonl" "$@" >"$work/out" 2>"$work/log"
  fi
  grep -oP '"cmd":"get","ok":true,"value":\K[0-9]+' "$work/out" >"$work/themes"
  grep -oP 'scene load: scene 1 .*: \K[0-9.]+(?= ms in all)' "$work/log" | tail -n +2 >"$work/ms"
  paste -d' ' "$work/themes" "$work/ms"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

for mode in headless windowed; do
  : >"$work/all.$mode"
  for _ in $(seq "$runs"); do run_once "$mode" "$@" >>"$work/all.$mode"; done
  line="$mode, level to level, median of $runs runs x 5 levels:"
  for theme in 0 1 2 3; do
    line="$line  theme $theme $(awk -v t=$theme '$1 == t {print $2}' "$work/all.$mode" | median) ms"
  done
  echo "$line  (all: $(awk '{print $2}' "$work/all.$mode" | median) ms, peak memory" \
    "$(grep -oP 'peak_rss_mb=\K[0-9.]+' "$work/log") MB)"
done
