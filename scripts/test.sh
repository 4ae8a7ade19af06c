#!/usr/bin/env bash
# Builds the release configuration and runs the whole test suite. With --sanitize, runs it under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sky_install_deps
preset=release
[ "${1:-}" = "--sanitize" ] && preset=sanitize
jobs=$(nproc)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
