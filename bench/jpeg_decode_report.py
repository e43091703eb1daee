#!/usr/bin/python3
"""The reduced-scale goals of jpeg_decode_bench, from one run's results: our 1/8 decoding against
our own full-size decoding (goal at most 0.55) and against libjpeg-turbo's 1/8 decoding (goal at
most 1.0), on the minimum wall times of the same run.

Usage:
  CORVAXA_HUGE_PAGES=0 jpeg_decode_bench --benchmark_filter='Baseline' \\
      --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \\
      --benchmark_out=jpeg.json --benchmark_out_format=json
  jpeg_decode_report.py jpeg.json
"""
import json
import sys

GOALS = [("Ours/Baseline/1:8", "Ours/Baseline", 0.55), ("Ours/Baseline/1:8", "Libjpeg/Baseline/1:8", 1.0)]


def minima(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    times = {}
    for run in runs:
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "min":
            continue
        name = run.get("run_name", run["name"]).removesuffix("/real_time")
        times[name] = min(times.get(name, float("inf")), run["real_time"])
    return times


def main():
    times = minima(sys.argv[1])
    missed = False
    for ours, peer, goal in GOALS:
        if ours not in times or peer not in times:
            print(f"{ours} / {peer}: not in the results")
            missed = True
            continue
        ratio = times[ours] / times[peer]
        verdict = "met" if ratio <= goal else "MISSED"
        missed |= ratio > goal
        print(f"{ours} {times[ours]:.2f} ms / {peer} {times[peer]:.2f} ms = {ratio:.3f}"
              f" (goal at most {goal}): {verdict}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
