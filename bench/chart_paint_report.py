#!/usr/bin/python3
"""The table of chart_paint_bench.sh: for each system, device and measure, the wall times of
ours and of Mapnik (min and median, milliseconds) and ours / Mapnik, with the goal of at most
0.5 on the minimum times.

Usage: chart_paint_report.py RESULTS_DIR (ours-EPSG-ROUND.json files and mapnik.jsonl)
"""
import glob
import json
import re
import statistics
import sys

GOAL = 0.5


def ours(results):
    times = {}
    for path in glob.glob(results + "/ours-*-*.json"):
        with open(path) as f:
            for run in json.load(f)["benchmarks"]:
                if run.get("run_type") != "iteration":
                    continue
                m = re.match(r"BM_Chart(Open)?Paint/epsg:(\d+)/antialiased:(\d)", run["name"])
                what = "open+render" if m.group(1) else "render"
                device = "antialiased" if m.group(3) == "1" else "plain"
                scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[run["time_unit"]]
                times.setdefault((int(m.group(2)), what, device), []).append(run["real_time"] * scale)
    return times


def mapnik(results):
    times = {}
    with open(results + "/mapnik.jsonl") as f:
        for line in f:
            run = json.loads(line)
            times.setdefault((run["epsg"], run["what"]), []).append(run["seconds"] * 1e3)
    return times


def main():
    results = sys.argv[1]
    mine, theirs = ours(results), mapnik(results)
    print("%-6s %-12s %-11s %4s %9s %9s %9s %9s %6s %6s  %s" % (
        "EPSG", "measure", "device", "runs", "ours min", "ours med", "mapnik min", "mapnik med",
        "ratio", "r.med", "goal <= %.1f" % GOAL))
    for (epsg, what, device), times in sorted(mine.items()):
        other = theirs[(epsg, what)]
        ratio = min(times) / min(other)
        ratio_median = statistics.median(times) / statistics.median(other)
        verdict = "met" if ratio <= GOAL else "missed"
        print("%-6d %-12s %-11s %4d %9.1f %9.1f %9.1f %9.1f %6.2f %6.2f  %s" % (
            epsg, what, device, len(times), min(times), statistics.median(times), min(other),
            statistics.median(other), ratio, ratio_median, verdict))


if __name__ == "__main__":
    main()
