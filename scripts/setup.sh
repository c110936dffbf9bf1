#!/usr/bin/env bash
# Installs every Debian package the game, its tools, tests and benchmarks need.
# Runs as root (CI) or through sudo for a person.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev
  libpng-dev zlib1g-dev libpng-tools
  libjpeg62-turbo-dev libjpeg-turbo-progs
  libopenjp2-7-dev libopenjp2-tools
  libogg-dev libvorbis-dev
  libx11-dev libxi-dev libxtst-dev
  libcairo2-dev libfreetype-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps xauth
)

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
