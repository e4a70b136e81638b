#!/usr/bin/env bash
# The build that ships: configures and builds the release preset (only the game), then checks that
# no developer tool is in the binary, that their options are refused, and that it boots headless.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --preset release >/dev/null
cmake --build --preset release
bin=build-release/hushbox
if nm -C "$bin" | grep -E "ImGui|SROptions|DebugViews|DevTools|\bTesting::" >/dev/null; then
  echo "release-check: developer tools are linked into $bin" >&2
  exit 1
fi
status=0
"$bin" --dev-panel >/dev/null 2>&1 || status=$?
if [ "$status" -ne 2 ]; then
  echo "release-check: --dev-panel was not refused (exit $status)" >&2
  exit 1
fi
data=$(mktemp -d)
"$bin" --headless --frames 30 --seed 1 --data-dir "$data" >/dev/null
rm -rf "$data"
echo "release-check: $bin has no developer tools and boots"
