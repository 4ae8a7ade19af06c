#!/usr/bin/env bash
# The layers of the source tree, checked from the includes (run by ctest; exits 1 on a fault):
#   - under platform/, only platform/app includes platform/app (the program is the roof of the engine);
#   - no folder includes a folder that includes it back, directly or around a longer loop.
# The game folders' own rules (nothing includes game/, persistence/ stays at the bottom) are
# tests/GameFolderLayers.cmake's.
# A folder is platform/<name> for the engine and the top folder for the game (game, ui, levels...).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

game_folders="persistence levels game race economy ui services"
status=0

# One line per include between two folders: "<from folder> <to folder> <file>".
edges=$(
  for top in platform $game_folders; do
    [ -d "$top" ] || continue
    grep -rHoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' --include='*.h' --include='*.cpp' "$top" || true
  done | sed -E 's/^([^:]+):.*"([^"]+)"$/\1 \2/' |
    # One awk for every line (a shell loop of cut calls took 16 s over the tree).
    awk '{
      nf = split($1, f, "/"); from = (f[1] == "platform") ? f[1] "/" f[2] : f[1]
      nt = split($2, t, "/")
      if (nt < 2) next  # a file beside the includer
      to = (t[1] == "platform" && nt >= 3) ? t[1] "/" t[2] : t[1]
      if (from != to) print from, to, $1
    }' | sort -u
)

while read -r from to file; do
  [ -n "${from:-}" ] || continue
  if [ "$to" = platform/app ] && [ "$from" != platform/app ]; then
    echo "upward include: $file ($from) includes platform/app" >&2
    status=1
  fi
done <<<"$edges"

# tsort orders the folder graph and names the folders of any loop it meets.
if ! loops=$(echo "$edges" | awk 'NF { print $2, $1 }' | sort -u | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  # tsort prints "tsort: -: input contains a loop:" and then one "tsort: <folder>" line per folder in it.
  members=$(echo "$loops" | sed -n 's/^tsort: \([^ ]*\)$/\1/p' | sort -u | tr '\n' ' ')
  echo "folders include each other in a loop: $members" >&2
  echo "$edges" | awk -v m=" $members" 'NF && index(m, " " $1 " ") && index(m, " " $2 " ") {
    print "  " $3 ": " $1 " -> " $2 }' >&2
  status=1
fi

exit $status
