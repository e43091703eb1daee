"""The comparison scripts of the layerdump tests take many files in one run (a Python start per
file costs more than most comparisons): their arguments repeat in groups, one per file."""
import sys


def run_groups(main, size, args=None):
    """Calls main on each group of `size` arguments; returns the number of files that differ.
    A comparison that raises fails its own file (named by the group's last argument) only."""
    args = sys.argv[1:] if args is None else args
    failed = 0
    for i in range(0, len(args), size):
        group = args[i:i + size]
        try:
            failed += 1 if main(*group) else 0
        except Exception as error:  # pylint: disable=broad-except
            print(f"FAIL {group[-1]}: the comparison stopped: {error!r}")
            failed += 1
    return min(failed, 100)
