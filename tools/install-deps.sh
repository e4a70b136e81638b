#!/usr/bin/env bash
# Installs every Debian package Hushbox needs to build, test and run, when it is missing.
# This is the one place that lists them.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config ccache python3
  # engine libraries
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev
  # the developer panel (Dear ImGui with its SDL and OpenGL3 back ends)
  libimgui-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # balance simulator: plots, and sharding a sweep over machines
  python3-matplotlib parallel
  # fuzzing: clang with libFuzzer (the "fuzz" preset)
  clang libclang-rt-14-dev
  # CI: static checks (clang-tidy-14, run-clang-tidy, clang-format-14 on Debian 12) and git for the file list
  clang-tidy clang-format git
  # runtime: the UI font, software OpenGL, a virtual display for screenshots
  fonts-dejavu-core libgl1-mesa-dri libegl1 libegl-mesa0 xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "error: missing packages (${missing[*]}) and no sudo to install them as $(whoami)" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
