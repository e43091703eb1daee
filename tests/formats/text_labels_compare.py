#!/usr/bin/env python3
"""Compares the labels our DXF layer gives texts with ezdxf's plain text of them:
- every TEXT, MTEXT and ATTRIB of the public DXF samples (shared/testdata/cad, found beside the
  source tree or above it; missing samples fail), matched by handle;
- a seeded set of MTEXTs of random formatting codes and TEXTs of random special characters,
  written with ezdxf (a fresh seed each run unless one is given; the seed is printed). A seed
  given through CORVAXA_SEED (a kept seed replayed) compares that drawing alone.
The expectation is ezdxf's reading of the file (its "\\U+XXXX" decoding, then plain_mtext or
plain_text). Our label mark-up is mapped to ezdxf's plain text first: "<BR>" to its line break,
"<U>" and "</U>" (underline, which plain text drops) to nothing, and our diameter sign (U+2300)
to ezdxf's letter for it (U+00D8); ezdxf opens no line after a line break that ends an MTEXT. Codes ezdxf reads otherwise by design are not drawn: "\\M"
double-byte codes (ours "?", ezdxf keeps the code), unknown backslash codes (ours dropped with
their letter, ezdxf keeps them) and caret codes other than "^ ", "^J" and "^I".
Usage: text_labels_compare.py LAYERDUMP SOURCE_DIR [--seed SEED]. Exit 1 on any difference,
77 (skipped) without ezdxf."""
import csv
import glob
import os
import random
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_given, seed_option, sweep_seed  # noqa: E402

try:
    import ezdxf
    from ezdxf.tools.text import plain_mtext, plain_text
except ImportError as missing:
    print(f"{missing}: the comparison with ezdxf is skipped")
    sys.exit(77)

csv.field_size_limit(1 << 30)
KINDS = {"TEXT", "MTEXT", "ATTRIB"}
MTEXT_WORDS = ["abc", "Teksto", "108", "a;b", "50%", "x y", "\u00e9t\u00e9", "\u65e5\u672c",
               "%%d", "%%C", "%%p", "%%%", "%%", "%", ";", "|", "^ ", "^J", "^I"]
MTEXT_CODES = ["\\P", "\\N", "\\L", "\\l", "\\O", "\\o", "\\K", "\\k", "\\~", "\\\\", "\\{",
               "\\}", "{", "}", "\\fArial|b1|i0|c0|p34;", "\\FSimplex;", "\\H2.5x;", "\\H0.7;",
               "\\C1;", "\\c16711680;", "\\W0.8;", "\\Q15;", "\\T1.2;", "\\A1;", "\\pxqc;",
               "\\pi-3,l3,t3;", "\\S1/2;", "\\S1#2;", "\\S1^ 2;", "\\U+00B0", "\\U+2205",
               "\\U+00e9"]
TEXT_WORDS = ["abc", "C:\\Plans\\", "{x}", "a;b", "\\P", "100%", "%%d", "%%C", "%%p", "%%u",
              "%%O", "%%k", "%%%", "%%", "%", " ", "^ ", "^J", "^I", "\\U+00B0", "\\U+2205",
              "\u00e9"]


def ours_of(layerdump, path):
    out = subprocess.run([layerdump, path], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        raise RuntimeError(f"layerdump {path}: exit {out.returncode}: {out.stderr.strip()}")
    return [r for r in csv.DictReader(out.stdout.splitlines()) if r["DXF_TYPE"] in KINDS]


def as_plain(label, kind):
    plain = (label.replace("<BR>", "\n").replace("<U>", "").replace("</U>", "")
             .replace("\u2300", "\u00d8"))
    # ezdxf's paragraphs joined: a line break at the very end opens no line of its own.
    return plain[:-1] if kind == "MTEXT" and plain.endswith("\n") else plain


def raw_text(entity):
    return entity.text if entity.dxftype() == "MTEXT" else entity.dxf.text


# ezdxf leaves a drawing's "\U+XXXX" codes in the texts it reads, and its own decoder takes only
# upper-case digits while its writer writes lower-case ones ("\U+65e5"): its rule, in either case.
UNICODE_CODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


# ezdxf decodes the carets "^J" and "^I" to a line break and a tab, but plain_mtext writes the
# tab as blanks and plain_text drops the line break (a TEXT is one line; OGR keeps it): those are
# carried through its plain text as characters it leaves alone.
CARETS = {"^J": ("\ue000", "\n"), "^I": ("\ue001", "\t")}
CARET_CODE = re.compile(r"\^.")


def expected(entity):
    text = UNICODE_CODE.sub(lambda m: chr(int(m.group(1), 16)), raw_text(entity))
    carried = ("^I",) if entity.dxftype() == "MTEXT" else ("^I", "^J")
    text = CARET_CODE.sub(lambda m: CARETS[m.group(0)][0] if m.group(0) in carried else m.group(0), text)
    if entity.dxftype() == "MTEXT":
        plain = plain_mtext(text)
    else:
        # plain_text drops a "%%" that ends the text (it takes the missing letter for a code it
        # ignores); a character after the end keeps the rule off the end.
        plain = plain_text(text + "#")[:-1]
    for kept, character in CARETS.values():
        plain = plain.replace(kept, character)
    return plain


def compare_file(layerdump, path, name, problems):
    """The number of labels compared; differences go to problems."""
    doc = ezdxf.readfile(path)
    compared = 0
    for row in ours_of(layerdump, path):
        entity = doc.entitydb.get(row["DXF_HANDLE"])
        if entity is None or entity.dxftype() != row["DXF_TYPE"]:
            continue  # a shape its block placed under the insert's handle
        compared += 1
        ours, theirs = as_plain(row["DXF_LABEL"], row["DXF_TYPE"]), expected(entity)
        if ours != theirs:
            problems.append(f"{name} {row['DXF_TYPE']} {row['DXF_HANDLE']}: ours {row['DXF_LABEL']!r}"
                            f" vs ezdxf {theirs!r} (raw {raw_text(entity)!r})")
    return compared


def random_drawing(rng, path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for k in range(300):
        parts = [rng.choice(MTEXT_CODES if rng.random() < 0.5 else MTEXT_WORDS)
                 for _ in range(rng.randint(1, 12))]
        # Long texts too: the file writes them in pieces.
        if k % 25 == 0:
            parts *= 40
        msp.add_mtext("".join(parts), dxfattribs={"insert": (k, 0)})
    for k in range(150):
        msp.add_text("".join(rng.choice(TEXT_WORDS) for _ in range(rng.randint(1, 10))),
                     dxfattribs={"insert": (k, 10)})
    doc.saveas(path)


def samples_folder(source):
    folder = os.path.abspath(source)
    while folder != os.path.dirname(folder):
        candidate = os.path.join(folder, "shared", "testdata", "cad")
        if os.path.isdir(candidate):
            return candidate
        folder = os.path.dirname(folder)
    return None


def main():
    given = seed_option(sys.argv)
    layerdump, source = sys.argv[1:3]
    samples = samples_folder(source)
    if samples is None:
        print("FAIL the DXF samples (shared/testdata/cad) not found")
        return 1
    problems = []
    if seed_given():
        # A kept seed replayed: the samples are read by every run that draws a fresh seed.
        print("the samples left out: a given seed replays its drawing alone")
    else:
        files = sorted(glob.glob(os.path.join(samples, "**", "*.dxf"), recursive=True))
        compared = sum(compare_file(layerdump, f, os.path.relpath(f, samples), problems)
                       for f in files)
        print(f"{compared} texts of {len(files)} samples compared")
    seed = sweep_seed(given)
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "texts.dxf")
        random_drawing(random.Random(seed), path)
        generated = compare_file(layerdump, path, f"seed {seed}", problems)
    print(f"{generated} generated texts compared")
    for p in problems[:300]:
        print("FAIL", p)
    if problems:
        print(f"{len(problems)} labels differ")
        return 1
    print("all labels agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
