#!/bin/bash
# A Slurm job array: each task plays one seed range of every level; the last step merges.
#   sbatch --array=0-9 tools/sim/slurm-sweep.sh          (10 shards of RUNS seeds each)
#   then: tools/sim/slurm-sweep.sh merge                  (after the array has finished)
# Set HUSHBOX (the game), LEVELS (default 1-30), RUNS per shard (default 20), OUTDIR (shared).
#SBATCH --job-name=hushbox-sim
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
set -euo pipefail
HUSHBOX=${HUSHBOX:-./build/hushbox}
LEVELS=${LEVELS:-1-30}
RUNS=${RUNS:-20}
OUTDIR=${OUTDIR:-sim-out}
mkdir -p "$OUTDIR"
if [ "${1:-}" = merge ]; then
  # Lines are self-describing (level, seed): sort them into one file, level then seed.
  cat "$OUTDIR"/shard-*.jsonl | sort -t, -k1,1V -k2,2V > "$OUTDIR/sweep.jsonl"
  echo "merged $(wc -l < "$OUTDIR/sweep.jsonl") runs into $OUTDIR/sweep.jsonl"
  exit 0
fi
TASK=${SLURM_ARRAY_TASK_ID:?run through sbatch --array, or pass merge}
SEED=$((1 + TASK * RUNS))
exec "$HUSHBOX" sim --levels "$LEVELS" --runs "$RUNS" --seed "$SEED" --jobs "${SLURM_CPUS_PER_TASK:-8}" \
  --out "$OUTDIR/shard-$TASK.jsonl"
