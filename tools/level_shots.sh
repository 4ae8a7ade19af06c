#!/usr/bin/env bash
# Pictures of every level as a player sees it on a phone: at its start (the countdown, the field on the grid)
# and in the middle of the race, with the autoplay bot driving. Each level gets a fresh data directory whose
# profile stands on that level; the game itself renders offscreen (portrait 360x640).
#
#   tools/level_shots.sh [BUILD_DIR] [OUT_DIR]     # defaults: build/release, docs/race
#
# Writes OUT_DIR/LevelN-start.png, OUT_DIR/LevelN-race.png and OUT_DIR/README.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
out=${2:-$root/docs/race}
levels=15
cycle_length=5
start_at=5.0 # seconds after launch: the countdown's "1.." (Play is tapped at about 1.8 s; the AI cars have all
             # appeared within 3 s of it)
race_at=12   # seconds after that: mid-race
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {
    local n=$1 dir="$work/level$1"
    local cycle=$(((n - 1) / cycle_length))
    local first=$((cycle * cycle_length + 1))
    local numbers
    numbers=$(seq -s, "$first" $((first + cycle_length - 1)))
    mkdir -p "$dir/data/DataCache"
    # The profile of a player who has reached level n in the authored cycles.
    printf '{"currentGameId":999,"currentLevel":%d,"bestScore":0,"coins":0,"currentAdCycle":1,"unlockedShopItemsType_1":[0],"unlockedShopItemsType_2":[0],"activeShopItemIndex":0,"activeShopItemType_1_Index":0,"activeShopItemType_2_Index":0,"activeThemeIndex":0,"currentLevelsCycleData":{"cycleName":"","cycleIndex":%d,"levelNumbers":[%s]},"progressToReward":0}\n' \
        "$n" "$cycle" "$numbers" >"$dir/data/DataCache/999_playerGameProfile.json"
    cat >"$dir/shots.jsonl" <<EOF
{"cmd":"wait","seconds":$start_at}
{"cmd":"screenshot","path":"$out/Level$n-start.png"}
{"cmd":"wait","seconds":$race_at}
{"cmd":"screenshot","path":"$out/Level$n-race.png"}
{"cmd":"quit"}
EOF
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null "$build/sky-derby" --size 360x640 --seed 1 --data-dir "$dir/data" --autoplay 1 \
        --automation "$dir/shots.jsonl" >"$dir/out.txt" 2>"$dir/err.txt" || {
        echo "level $n: the program failed" >&2
        cat "$dir/err.txt" >&2
        return 1
    }
    if grep -q '"ok":false' "$dir/out.txt"; then
        echo "level $n: $(grep '"ok":false' "$dir/out.txt")" >&2
        return 1
    fi
}

# A few at a time: each renders in real time.
for n in $(seq 1 $levels); do
    shoot "$n" &
    if (($(jobs -r | wc -l) >= 4)); then wait -n; fi
done
wait

{
    echo "# Every level, as a player sees it"
    echo
    echo "Each shipped level at its start (the countdown, the field on the grid, the turbo gauge) and about"
    echo "$((race_at - 1)) s into the race, with the autoplay bot driving the player's car; portrait 360x640, the"
    echo "software renderer. Made by \`tools/level_shots.sh\`."
    echo
    echo "| level | start | mid-race |"
    echo "|---|---|---|"
    for n in $(seq 1 $levels); do
        echo "| $n | ![Level $n at the start](Level$n-start.png) | ![Level $n mid-race](Level$n-race.png) |"
    done
} >"$out/README.md"
# Lossless, about 40% smaller for the repository.
python3 "$root/tools/shrink_png.py" "$out"/Level*-start.png "$out"/Level*-race.png
echo "wrote $levels levels' pictures into $out"
