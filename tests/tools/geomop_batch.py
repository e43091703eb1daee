"""What the shapely comparisons share: their command line, ring text, one run of geomop over many
lines, the report."""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402


def command_line(default_cases):
    """GEOMOP [CASES [SEED]] [--seed SEED]: the tool, how many cases, and the seed (a fresh one,
    printed, when none is given, or CORVAXA_SEED)."""
    given = seed_option(sys.argv)
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else default_cases
    return sys.argv[1], cases, sweep_seed(given, sys.argv[3] if len(sys.argv) > 3 else None)


def ring_text(pts):
    """A ring's WKT coordinates, every digit of each number kept."""
    return "(" + ",".join(f"{x!r} {y!r}" for x, y in pts) + ")"


def star(rnd, cx, cy, radius, corners, low):
    """A ring around (cx, cy): corners spread over the turn (no two more than 0.32 of a turn
    apart), each at a radius jittered between `low` and 1 of `radius`."""
    step = 2 * math.pi / corners
    pts = []
    for k in range(corners):
        a = k * step + rnd.uniform(-0.3, 0.3) * step
        r = radius * rnd.uniform(low, 1.0)
        pts.append((round(cx + r * math.cos(a), 6), round(cy + r * math.sin(a), 6)))
    return pts + [pts[0]]


def geomop(tool, lines):
    """The answer line of each input line, from one start of the tool."""
    result = subprocess.run([tool], input="".join(l + "\n" for l in lines).encode(),
                            capture_output=True, timeout=3000)
    answers = result.stdout.decode().split("\n")[:-1]
    if len(answers) != len(lines):
        sys.exit(f"geomop gave {len(answers)} answers for {len(lines)} lines")
    return answers


def built(op, ka, kb):
    """Whether the engine builds this overlay for the pair of kinds (geomop refuses the others)."""
    return ka == kb or op in ("intersection", "difference")


def report(title, pairs, compared, failures):
    """Prints the first failures and the counts; the exit status of the comparison."""
    for f in failures[:40]:
        print("FAIL", f)
    print(f"{title}: {pairs} pairs, " +
          ", ".join(f"{n} {what}" for what, n in compared.items()) +
          f" compared, {len(failures)} differences")
    return 1 if failures else 0
