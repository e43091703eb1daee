#!/usr/bin/env python3
"""gdal_translate command lines run in one process, in order, as the tool runs them.

usage: gdal_translate_batch.py COMMANDS

COMMANDS is a file of command lines, one a line, each "gdal_translate OPTIONS SOURCE DESTINATION"
quoted as the shell takes it. Each is run through GDAL's library with the tool's own option list
(gdal_in_process.py), so that a line costs no start of the tool. One line is printed for each
command, in order: "ok" where the tool would have exited 0, else "failed: " and what GDAL said on
one line. Exit 77 after "missing: WHY" when GDAL's Python bindings do not import.
"""
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gdal_in_process  # noqa: E402


def run(line):
    """The answer line for one command line."""
    words = shlex.split(line)
    if len(words) < 3 or words[0] != "gdal_translate":
        return "failed: not a gdal_translate command with a source and a destination"
    try:
        gdal_in_process.translate(words[-2], words[-1], words[1:-2])
    except gdal_in_process.Failed as failed:
        return "failed: " + " | ".join(str(failed).splitlines())
    return "ok"


def main(argv):
    if gdal_in_process.missing():
        print("missing: " + gdal_in_process.missing())
        return 77
    with open(argv[1]) as commands:
        for line in commands.read().splitlines():
            print(run(line), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
