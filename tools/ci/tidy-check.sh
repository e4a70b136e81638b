#!/usr/bin/env bash
# clang-tidy (.clang-tidy, engine/.clang-tidy, src/.clang-tidy) over the project's own translation
# units: engine/, src/ and app/. Needs build/compile_commands.json (cmake --preset default).
#   tools/ci/tidy-check.sh            every translation unit, in parallel on all cores
#   tools/ci/tidy-check.sh --changed  only the .cpp files changed against origin/main (or main)
set -euo pipefail
cd "$(dirname "$0")/../.."
db=build/compile_commands.json
[ -f "$db" ] || { echo "tidy: $db is missing; run cmake --preset default first" >&2; exit 2; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
root=$(pwd)
filter="^$root/(engine|src|app)/.*\\.cpp$"
if [ "${1:-}" = "--changed" ]; then
  base=$(git rev-parse --verify -q origin/main || git rev-parse --verify -q main || true)
  mapfile -t changed < <([ -n "$base" ] && git diff --name-only "$base" -- 'engine/*.cpp' 'src/*.cpp' 'app/*.cpp')
  [ ${#changed[@]} -eq 0 ] && { echo "tidy: no changed translation units"; exit 0; }
  filter="^$root/($(printf '%s|' "${changed[@]}" | sed 's/|$//; s/\./\\./g'))$"
fi
start=$(date +%s)
"$runner" -clang-tidy-binary "$tidy" -p build -j "$(nproc)" -quiet "$filter"
echo "tidy: clean in $(( $(date +%s) - start )) s"
