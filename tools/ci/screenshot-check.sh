#!/usr/bin/env bash
# Runs the windowed game under Xvfb with the software renderer and checks the picture is not blank.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(mktemp -d)
export MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" ./build/hushbox --screenshot "$out/shot.png" --frames 45 --data-dir "$out/data"
python3 tools/ci/check_png.py "$out/shot.png"
