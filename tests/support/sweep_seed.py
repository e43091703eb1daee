"""The seed of a randomised sweep: the one given (to repeat a run that failed), else CORVAXA_SEED
when it is set, else a fresh draw, so that every run of CI tries other cases. It is printed
with the command line that repeats the run."""
import os
import random
import sys


def sweep_seed(*given, repeat=None):
    """The first of `given` that names a seed (texts; None and "random" name none), else
    CORVAXA_SEED, else a fresh draw. `repeat` is the command that repeats the run, with "{seed}"
    for the seed; by default this one with --seed."""
    named = [g for g in given if g is not None and g != "random"]
    if named:
        seed = int(named[0])
    elif os.environ.get("CORVAXA_SEED"):
        seed = int(os.environ["CORVAXA_SEED"])
    else:
        seed = random.SystemRandom().randrange(1, 2**31)
    command = (repeat or " ".join(sys.argv) + " --seed {seed}").replace("{seed}", str(seed))
    print(f"seed {seed} (repeat with: {command})", flush=True)
    return seed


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
