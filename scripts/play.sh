#!/usr/bin/env bash
# Builds the release game and starts it. Extra arguments go to the game (for example --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sky_install_deps
cmake --preset release >/dev/null
cmake --build --preset release --target sky-derby
exec ./build/release/sky-derby "$@"
