#!/usr/bin/env bash
# Runs every fuzz target for a short, fixed number of runs on a copy of its seeds, so a loader
# that starts crashing shows up in CI. Usage: run-fuzzers.sh [BUILD_DIR] [RUNS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-fuzz}
runs=${2:-3000}
seconds=${3:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for seeds in fuzz/seeds/*/; do
  name=$(basename "$seeds")
  target="$build/fuzz/fuzz_$name"
  [ -x "$target" ] || { echo "run-fuzzers: $target is missing; build the fuzz preset" >&2; exit 1; }
  mkdir -p "$work/$name"
  cp "$seeds"* "$work/$name/"
  # The corpus copy may grow; the committed seeds stay as they are.
  if (cd "$work" && "$OLDPWD/$target" "$work/$name" -runs="$runs" -max_total_time="$seconds" \
        -max_len=262144 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 >"$work/$name.log" 2>&1); then
    echo "run-fuzzers: $name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs, no failure"
  else
    echo "run-fuzzers: $name FAILED" >&2
    tail -40 "$work/$name.log" >&2
    status=1
  fi
done
exit $status
