#!/usr/bin/env bash
# The checks CI runs before the tests: every tracked C++ file formatted, and no clang-tidy finding.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
sky_install_deps
./scripts/check-format.sh
./scripts/tidy.sh
