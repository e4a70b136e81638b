#!/bin/bash
# The balance simulator from its command line: the same seeds give the same lines whatever the
# number of jobs, bad input is one line and exit 2 with no output file left, and a finished
# sweep's file is whole. Usage: sim-check.sh BUILD_DIR
set -uo pipefail
HB="$1/hushbox"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "sim-check: $*" >&2; exit 1; }

"$HB" sim --levels 1-2 --runs 2 --jobs 1 --out "$T/a.jsonl" >"$T/a.table" || fail "a sweep failed"
"$HB" sim --levels 1-2 --runs 2 --jobs 3 --out "$T/b.jsonl" >/dev/null || fail "a sweep failed"
[ "$(wc -l <"$T/a.jsonl")" -eq 4 ] || fail "expected 4 lines, got $(wc -l <"$T/a.jsonl")"
strip() { sed 's/,"wall_seconds":[0-9.e-]*//' "$1"; }
diff <(strip "$T/a.jsonl") <(strip "$T/b.jsonl") >&2 || fail "the same seeds gave other lines with other jobs"
grep -q '"level":2,"seed":2,"result":' "$T/a.jsonl" || fail "lines are not in level, seed order"
grep -q '^    1     2' "$T/a.table" || fail "no table row for level 1"
ls -A "$T" | grep -q partial && fail "a partial file was left behind"

while IFS='|' read -r args says; do
  # shellcheck disable=SC2086
  out=$("$HB" sim $args --out "$T/bad.jsonl" 2>&1 >/dev/null)
  rc=$?
  [ "$rc" -eq 2 ] || fail "sim $args: exit $rc, not 2"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "sim $args: not one line: $out"
  [[ "$out" == *"$says"* ]] || fail "sim $args: '$out' does not say '$says'"
  [ -e "$T/bad.jsonl" ] && fail "sim $args left an output file"
done <<'CASES'
--levels 3-1 --runs 1|reversed
--levels 1-2 --runs 0|--runs takes
--levels 1-1 --runs 1 --jobs 0|--jobs takes
--levels 0-40 --runs 1|outside the levels
--levels --runs 1|--levels takes
--runs 1|--levels A-B is required
CASES
out=$("$HB" sim --levels 1-1 --runs 1 --out /nonexistent-dir/x.jsonl 2>&1 >/dev/null)
[ $? -eq 2 ] && [[ "$out" == *"cannot write /nonexistent-dir/x.jsonl"* ]] || fail "unwritable output: $out"

# Replays from the command line: a headless session recorded and played back, a truncated one refused.
"$HB" --headless --frames 90 --seed 9 --data-dir "$T/d" --record "$T/r.hbreplay" >/dev/null 2>&1 || fail "recording failed"
"$HB" --replay "$T/r.hbreplay" >/dev/null 2>&1 || fail "the replay did not reproduce its session"
head -n 40 "$T/r.hbreplay" >"$T/t.hbreplay"
out=$("$HB" --replay "$T/t.hbreplay" 2>&1)
[ $? -eq 2 ] || fail "a truncated replay did not exit 2"
[[ "$out" == *"is truncated"* ]] || fail "truncated replay: $out"
echo "sim-check: ok"
