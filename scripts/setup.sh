#!/usr/bin/env bash
# Installs the Debian packages High Noon builds and runs with. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  libgtest-dev libgmock-dev libbenchmark-dev
  libfmt-dev nlohmann-json3-dev libssl-dev libsqlite3-dev libstb-dev
  libsdl2-dev libgles-dev libegl-dev libgles2 libegl-mesa0 libgbm1 mesa-utils libgl1-mesa-dri
  libbullet-dev libbox2d-dev librecast-dev libtinygltf-dev
  libopenal-dev libopenal1 libopenal-data libsndfile1-dev libsndfile1
  libboost-graph-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
