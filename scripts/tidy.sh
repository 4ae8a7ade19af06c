#!/usr/bin/env bash
# clang-tidy over the engine's and the game's own translation units with the checks in .clang-tidy; any
# finding fails. Runs in parallel over the release build's compile database (configured if missing):
#   scripts/tidy.sh [-j N] [file regex]
# The database is copied with the warning flags that clang does not know removed (g++ ones such as
# -Wno-restrict), so clang-tidy reports the code, not the command line. A file whose preprocessed text,
# command, checks and clang-tidy are those of an earlier clean run is not checked again (build/tidy/clean).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = -j ]; then
  jobs=$2
  shift 2
fi
only=${1:-.}

build=build/release
[ -f "$build/compile_commands.json" ] || cmake --preset release >/dev/null
tidy_dir=build/tidy
mkdir -p "$tidy_dir/clean"

# Every -W flag of the database that clang (inside clang-tidy) refuses as unknown is dropped.
db=$(cat "$build/compile_commands.json")
probe="$tidy_dir/probe.cpp"
: >"$probe"
for flag in $(grep -oE ' -W[A-Za-z0-9=_-]+' <<<"$db" | sort -u); do
  if ! clang-tidy --quiet --checks='-*,modernize-use-nullptr' "$probe" -- -x c++ -Werror "$flag" >/dev/null 2>&1; then
    db=${db// $flag / }
  fi
done
printf '%s\n' "$db" >"$tidy_dir/compile_commands.json"

# "file<TAB>directory<TAB>command" for the game's and the engine's sources (tests and benchmarks are not
# checked: they follow their own looser habits).
root=$(pwd)
awk -F'"' '/"directory":/ { dir = $4 } /"command":/ { sub(/^ *"command": "/, ""); sub(/",?$/, ""); cmd = $0 }
  /"file":/ { print $4 "\t" dir "\t" cmd }' "$tidy_dir/compile_commands.json" |
  grep -E "^$root/(platform|persistence|levels|game|race|economy|ui|services)/" | grep -E "$only" |
  sort -u >"$tidy_dir/files.tsv" || true
count=$(wc -l <"$tidy_dir/files.tsv")
[ "$count" -gt 0 ] || { echo "tidy: no files match" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
tool_id=$( (clang-tidy --version; cat .clang-tidy) | sha256sum | cut -c1-16)
export tidy_dir out tool_id

# One file: skipped if its key is known clean, else checked with its output kept apart from the others'.
check_one() {
  local file=$1 dir=$2 cmd=$3 key log text
  # The preprocessed text stands for the file and every header it reads; the command for its flags.
  local shell_cmd=${cmd//'\\\"'/'\"'}  # the JSON's \\\" is the shell's \"
  if text=$(cd "$dir" && eval "${shell_cmd/ -o * -c / -E }" 2>/dev/null); then
    key=$(printf '%s\n%s' "$tool_id $cmd" "$text" | sha256sum | cut -c1-32)
    [ -e "$tidy_dir/clean/$key" ] && return 0
  else
    key=""  # not preprocessed: always checked, never remembered
  fi
  log="$out/$(echo "$file" | tr / _).log"
  if clang-tidy -p "$tidy_dir" --quiet "$file" >"$log" 2>&1; then
    [ -z "$key" ] || touch "$tidy_dir/clean/$key"
  else
    echo "$file" >>"$out/failed"
  fi
}
export -f check_one

start=$(date +%s)
tr '\n' '\0' <"$tidy_dir/files.tsv" |
  xargs -0 -P "$jobs" -I{} bash -c 'IFS=$'"'"'\t'"'"' read -r f d c <<<"$1"; check_one "$f" "$d" "$c"' _ {}
status=0
if [ -s "$out/failed" ]; then
  for log in "$out"/*.log; do grep -qE '(warning|error):' "$log" && cat "$log"; done
  echo "clang-tidy: findings in $(wc -l <"$out/failed") file(s)" >&2
  status=1
fi
echo "tidy: $count files, $jobs jobs, $(($(date +%s) - start)) s" >&2
exit $status
