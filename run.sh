#!/usr/bin/env bash
# One-command set-up: installs what is missing, builds, then plays (./run.sh play) or tests (./run.sh test).
set -euo pipefail
cd "$(dirname "$0")"
mode="${1:-play}"
shift || true

tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default

case "$mode" in
  play) exec ./build/hushbox "$@" ;;
  test)
    export MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=dummy
    ctest --preset default -j "$(nproc)" "$@"
    ;;
  *) echo "usage: ./run.sh [play|test] [args...]" >&2; exit 2 ;;
esac
