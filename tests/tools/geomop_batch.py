"""What the shapely comparisons share: ring text, one run of geomop over many lines, the report."""
import subprocess
import sys


def ring_text(pts):
    """A ring's WKT coordinates, every digit of each number kept."""
    return "(" + ",".join(f"{x!r} {y!r}" for x, y in pts) + ")"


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
