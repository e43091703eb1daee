"""The seed of a randomised sweep: the one given (to repeat a run that failed), else CORVAXA_SEED
when it is set (scripts/test-pass runs the seeds kept in tests/sweep_seeds.txt so), else, when
CORVAXA_SEED_REPLAY names the record of an earlier pass, the seed the same draw took there (a
second pass that tests only what differs, such as the locale), else a fresh draw, so that every
run of CI tries other cases. CORVAXA_SEED_RECORD names the file each draw is appended to. The
seed is printed with the command line that repeats the run."""
import os
import random
import sys

_draws = 0


def _draw_name():
    """The draw's name in a record: the script, its arguments (the seed option left out) and how
    many draws the run made before."""
    global _draws
    name = " ".join([os.path.basename(sys.argv[0]), *sys.argv[1:]]) + f"#{_draws}"
    _draws += 1
    return name


def _replayed(draw):
    record = os.environ.get("CORVAXA_SEED_REPLAY")
    if not record:
        return None
    try:
        with open(record, encoding="utf-8") as lines:
            for line in lines:
                name, _, seed = line.rstrip("\n").rpartition(" ")
                if name == draw:
                    return int(seed)
    except OSError:
        pass
    return None


def _record(draw, seed):
    record = os.environ.get("CORVAXA_SEED_RECORD")
    if record:
        # One write of the whole line: the tests of a pass append to one file at once.
        descriptor = os.open(record, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        try:
            os.write(descriptor, f"{draw} {seed}\n".encode())
        finally:
            os.close(descriptor)


def sweep_seed(*given, repeat=None):
    """The first of `given` that names a seed (texts; None and "random" name none), else
    CORVAXA_SEED, else the replayed seed, else a fresh draw. `repeat` is the command that repeats
    the run, with "{seed}" for the seed; by default this one with --seed."""
    draw = _draw_name()
    named = [g for g in given if g is not None and g != "random"]
    if named:
        seed = int(named[0])
    elif seed_given():
        seed = int(os.environ["CORVAXA_SEED"])
    else:
        seed = _replayed(draw)
        if seed is None:
            seed = random.SystemRandom().randrange(1, 2**31)
    _record(draw, seed)
    command = (repeat or " ".join(sys.argv) + " --seed {seed}").replace("{seed}", str(seed))
    print(f"seed {seed} (repeat with: {command})", flush=True)
    return seed


def seed_given():
    """Whether CORVAXA_SEED names the seed (a kept seed replayed, or a failed run repeated): a sweep
    that also checks cases fixed in its arguments or code, which every other run checks, may leave
    them out."""
    return bool(os.environ.get("CORVAXA_SEED"))


def seed_option(argv):
    """Takes --seed N (or --seed=N) out of `argv`, before its positional arguments are read, and
    returns N's text, or None."""
    for i, arg in enumerate(argv):
        if arg == "--seed" and i + 1 < len(argv):
            value = argv[i + 1]
            del argv[i:i + 2]
            return value
        if arg.startswith("--seed="):
            del argv[i]
            return arg.split("=", 1)[1]
    return None


def sweep_cases():
    """The numbers of the cases CORVAXA_SWEEP_CASES names (comma-separated, as a failure prints
    them; scripts/test-pass sets it for a seed kept for the cases it failed on), or an empty set:
    every case. A sweep still draws every case before the ones named, so that those come out as
    they did."""
    return {int(n) for n in os.environ.get("CORVAXA_SWEEP_CASES", "").split(",") if n.strip()}


def refuse_cases_beyond(cases, drawn):
    """Stops the sweep, failed, when `cases` (as sweep_cases() gives them) names a number beyond
    the `drawn` cases: a kept seed naming a case that is not drawn would compare nothing and
    pass."""
    beyond = sorted(n for n in cases if n >= drawn)
    if beyond:
        print(f"FAIL CORVAXA_SWEEP_CASES names case {','.join(map(str, beyond))}, beyond the "
              f"{drawn} drawn", flush=True)
        sys.exit(1)
