#!/usr/bin/python3
"""Draws win rate and clear time per level from `hushbox sim` lines.

    tools/sim/plot.py sweep.jsonl balance.png

Debian's own python3 (the one python3-matplotlib installs into) runs it.
"""
import json
import statistics
import sys

try:
    import matplotlib
except ImportError:
    sys.exit("plot.py: matplotlib is missing (tools/install-deps.sh installs python3-matplotlib)")

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print("usage: plot.py LINES.jsonl OUT.png", file=sys.stderr)
        return 2
    runs = {}
    with open(argv[1], encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            try:
                r = json.loads(line)
                runs.setdefault(int(r["level"]), []).append(r)
            except (ValueError, KeyError, TypeError) as e:
                print(f"plot.py: {argv[1]} line {n} is not a sim line: {e}", file=sys.stderr)
                return 2
    if not runs:
        print(f"plot.py: {argv[1]} holds no runs", file=sys.stderr)
        return 2
    levels = sorted(runs)
    win = [100.0 * sum(r["result"] == "win" for r in runs[l]) / len(runs[l]) for l in levels]
    clears = [[r["clear_time"] for r in runs[l] if r["result"] == "win"] for l in levels]
    med = [statistics.median(c) if c else float("nan") for c in clears]
    p90 = [sorted(c)[max(0, -(-9 * len(c) // 10) - 1)] if c else float("nan") for c in clears]

    fig, (a, b) = plt.subplots(2, 1, sharex=True, figsize=(10, 7))
    a.bar(levels, win, color="#4a8")
    a.set_ylabel("win rate (%)")
    a.set_ylim(0, 105)
    b.plot(levels, med, "o-", label="median")
    b.plot(levels, p90, "s--", label="90th percentile")
    b.set_ylabel("clear time (game s)")
    b.set_xlabel("level")
    b.legend()
    n = max(len(v) for v in runs.values())
    fig.suptitle(f"Hushbox balance: {n} runs per level")
    fig.tight_layout()
    fig.savefig(argv[2], dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
