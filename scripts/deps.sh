#!/usr/bin/env bash
# The one list of Debian packages the game and its tests need, and the step that installs them.
# Sourced by play.sh and test.sh; run on its own it installs (or prints the line to run).
set -euo pipefail

SKY_PACKAGES=(
  g++ cmake ninja-build pkg-config clang-format clang-tidy
  libsdl2-dev libepoxy-dev libstb-dev libimgui-dev
  libbullet-dev librecast-dev nlohmann-json3-dev libtweeny-dev
  libopenal-dev libglm-dev libgtest-dev libbenchmark-dev libtinygltf-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri libegl-mesa0
)

sky_missing_packages() {
  local missing=()
  for p in "${SKY_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]:-}"
}

sky_install_deps() {
  local missing
  missing=$(sky_missing_packages)
  [ -z "$missing" ] && return 0
  local line="apt-get -o DPkg::Lock::Timeout=600 install -y $missing"
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: $missing" >&2
    apt-get -o DPkg::Lock::Timeout=600 update -qq >&2 || true
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq $missing >&2
  else
    echo "Sky Derby needs these Debian packages. Run as root:" >&2
    echo "  $line" >&2
    exit 1
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  sky_install_deps
fi
