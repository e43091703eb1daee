#!/usr/bin/env python3
"""Drawings whose layer names, texts and extended data are not ASCII, written by ezdxf (UTF-8,
release 2010), copied by `layerdump --copy` through our DXF writer (release 12: texts in the code
page it declares, the characters that code page lacks as "\\U+XXXX") and read back by OGR, by
ezdxf (its plain reader and its recovering one) and by us, each text against the source's.

Eleven files of one script each (with ASCII words between) and five that mix three scripts, from
a fresh seed each run unless one is given (the seed is printed). A file of one script fits its
code page: every peer must read every text as it was written. A mixed file cannot fit one code
page, and the peers differ in what they make of the codes:
- ours and ezdxf's recovering reader decode them everywhere: every text must be exact;
- OGR decodes them in MTEXT only, not in layer names or TEXT, and ezdxf's plain reader nowhere
  (and refuses a drawing whose polyline lies on a layer with a code in its name, as its name
  holds a backslash): what they show must decode to the source's text, and the texts they read
  exactly are counted and printed;
- OGR reads no extended data.
OGR also drops the last letter of a text that ends in a Hebrew letter in code page 1255 (its
converter holds the letter back for a mark that may follow): its reading of the Hebrew file must
equal the source's with that letter dropped, and the mixed files leave Hebrew out.
Usage: dxf_copy_texts.py LAYERDUMP [--seed SEED]. Exit 1 on any difference, 77 (skipped) without
ezdxf or GDAL's Python module."""
import csv
import os
import random
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    import ezdxf
    from ezdxf import recover
    from osgeo import gdal, ogr
except ImportError as missing:
    print(f"{missing}: the comparison with the peers is skipped")
    sys.exit(77)

gdal.PushErrorHandler("CPLQuietErrorHandler")
csv.field_size_limit(1 << 30)

SCRIPTS = [
    "\u00e4\u00f6\u00fc\u00df\u00e9\u00e8\u00f1\u00c5\u00d8\u00e6\u00e7",  # Western
    "\u0105\u0119\u0142\u015b\u017a\u017c\u010d\u0159\u0151\u0171",  # Central European
    "\u0436\u0449\u044b\u044d\u044e\u044f\u0416\u0401\u0457\u0491",  # Cyrillic
    "\u03b1\u03b2\u03b3\u03b4\u03c9\u03a9\u03a3\u03ac",  # Greek
    "\u015f\u011f\u0131\u0130\u00e7\u00f6",  # Turkish
    "\u05d0\u05d1\u05d2\u05e9\u05ea",  # Hebrew
    "\u0627\u0628\u062a\u062b\u0645",  # Arabic
    "\u0e01\u0e02\u0e04\u0e07\u0e2d",  # Thai
    "\u3042\u3044\u3046\u30ab\u30ad\u6771\u4eac\u5927",  # Japanese
    "\u4e2d\u6587\u5b57\u56fd\u8fd9",  # Chinese
    "\ud55c\uad6d\uc5b4\uae00",  # Korean
]
HEBREW = 5
HEBREW_LETTERS = set(SCRIPTS[HEBREW])
ASCII = "abcXYZ019-_."
MIXED_FILES = 5
ENTITIES = 9  # a point, a text and a polyline, three times
CODE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def random_text(rng, alphabets):
    words = []
    for _ in range(rng.randint(1, 4)):
        letters = rng.choice(alphabets)
        words.append("".join(rng.choice(letters) for _ in range(rng.randint(1, 6))))
    return " ".join(words)


def decoded(shown):
    """A text with its "\\U+XXXX" codes as their characters (a pair of UTF-16 codes as one)."""
    text = CODE.sub(lambda m: chr(int(m.group(1), 16)), shown)
    return text.encode("utf-16", "surrogatepass").decode("utf-16")


def ogr_hebrew(text):
    """A text as OGR reads it from a drawing in code page 1255."""
    return text[:-1] if text and text[-1] in HEBREW_LETTERS else text


def source_drawing(rng, alphabets, field, path):
    """Writes the drawing; gives per entity (kind, layer, text, extended values)."""
    doc = ezdxf.new("R2010")
    doc.appids.new("ADE")
    msp = doc.modelspace()
    written = []
    for k in range(ENTITIES):
        layer = random_text(rng, alphabets)
        if layer not in doc.layers:
            doc.layers.add(layer)
        attribs = {"layer": layer}
        text = ""
        if k % 3 == 0:
            entity = msp.add_point((k, 1), dxfattribs=attribs)
        elif k % 3 == 1:
            text = random_text(rng, alphabets)
            entity = msp.add_text(text, dxfattribs={**attribs, "insert": (k, 2)})
        else:
            entity = msp.add_lwpolyline([(k, 0), (k + 1, 1), (k + 2, 0)], dxfattribs=attribs)
        values = {"NOTE": random_text(rng, alphabets), field: random_text(rng, alphabets)}
        entity.set_xdata("ADE", [(1000, f"{name}={value}") for name, value in values.items()])
        written.append((entity.dxftype(), layer, text, values))
    doc.saveas(path, encoding="utf-8")
    return written


def ours_of(layerdump, paths):
    out = subprocess.run([layerdump, *paths], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        raise RuntimeError(f"layerdump: exit {out.returncode}: {out.stderr.strip()}")
    files, lines = [], []
    for line in out.stdout.splitlines():
        if line.startswith("==> "):
            if lines:
                files.append(list(csv.DictReader(lines)))
            lines = []
        else:
            lines.append(line)
    files.append(list(csv.DictReader(lines)))
    return files


def ezdxf_rows(doc, names=lambda name: name):
    """Per entity: layer, text and the extended values by field name (as `names` gives it)."""
    rows = []
    for entity in doc.modelspace():
        values = {}
        if entity.has_xdata("ADE"):
            for code, value in entity.get_xdata("ADE"):
                if code == 1000:
                    name, _, rest = value.partition("=")
                    values[names(name)] = rest
        rows.append((entity.dxf.layer, entity.dxf.text if entity.dxftype() == "TEXT" else "",
                     values))
    return rows


class Tally:
    """The texts a peer read exactly, of those it was given."""

    def __init__(self):
        self.exact = self.texts = 0

    def count(self, shown, text):
        self.texts += 1
        self.exact += shown == text

    def __str__(self):
        return f"{self.exact} of {self.texts}"


def main():
    given = seed_option(sys.argv)
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    layerdump = sys.argv[1]
    rng = random.Random(sweep_seed(given))
    problems = []
    tallies = {name: Tally() for name in ("OGR", "ezdxf", "ezdxf unread")}
    with tempfile.TemporaryDirectory() as work:
        cases = []
        others = [s for i, s in enumerate(SCRIPTS) if i != HEBREW]
        for f in range(len(SCRIPTS) + MIXED_FILES):
            mixed = f >= len(SCRIPTS)
            scripts = rng.sample(others, 3) if mixed else [SCRIPTS[f]]
            field = "F" + "".join(rng.choice(scripts[0]) for _ in range(3))
            source = os.path.join(work, f"source{f}.dxf")
            copy = os.path.join(work, f"copy{f}.dxf")
            cases.append((f, mixed, copy, source_drawing(rng, [ASCII, *scripts], field, source)))
        pairs = [p for f, _, copy, _ in cases for p in (os.path.join(work, f"source{f}.dxf"), copy)]
        out = subprocess.run([layerdump, "--copy", *pairs], capture_output=True, text=True,
                             check=False)
        if out.returncode != 0:
            print(f"FAIL layerdump --copy: exit {out.returncode}: {out.stderr.strip()}")
            return 1
        ours = ours_of(layerdump, [copy for _, _, copy, _ in cases])
        for (f, mixed, copy, written), our_rows in zip(cases, ours):
            name = f"file {f}" + (" (mixed)" if mixed else "")

            def expect(reader, k, what, shown, text):
                if shown != text:
                    problems.append(f"{name} entity {k} {what} {reader}: {shown!r}, written {text!r}")

            # Our reading and ezdxf's recovering one: every text exact.
            recovered = ezdxf_rows(recover.readfile(copy)[0])
            if len(our_rows) != len(written) or len(recovered) != len(written):
                problems.append(f"{name}: {len(our_rows)} shapes of ours, {len(recovered)} "
                                f"entities of ezdxf recovering, {len(written)} written")
                continue
            for k, (kind, layer, text, values) in enumerate(written):
                row = our_rows[k]
                expect("ours", k, "layer", row["DXF_LAYER"], layer)
                expect("ours", k, "text", row["DXF_LABEL"], text)
                for field, value in values.items():
                    expect("ours", k, field, row.get(field), value)
                r_layer, r_text, r_values = recovered[k]
                expect("ezdxf recovering", k, "layer", r_layer, layer)
                expect("ezdxf recovering", k, "text", r_text, text)
                for field, value in {**values, "DXF_LAYER": layer, "DXF_LABEL": text}.items():
                    expect("ezdxf recovering", k, field, r_values.get(field), value)

            # OGR: layer names and texts.
            source = ogr.Open(copy)  # held while its layer is read
            features = [(f_.GetField("Layer") or "", f_.GetField("Text") or "")
                        for f_ in source.GetLayer(0)]
            if len(features) != len(written):
                problems.append(f"{name}: {len(features)} features of OGR, {len(written)} written")
            else:
                for k, (kind, layer, text, _) in enumerate(written):
                    for what, shown, want in (("layer", features[k][0], layer),
                                              ("text", features[k][1], text)):
                        if what == "text" and kind != "TEXT":
                            continue
                        if f == HEBREW:
                            expect("OGR", k, what, shown, ogr_hebrew(want))
                        elif mixed:
                            expect("OGR (codes decoded)", k, what, decoded(shown), want)
                            tallies["OGR"].count(shown, want)
                        else:
                            expect("OGR", k, what, shown, want)

            # ezdxf's plain reader.
            try:
                # A field name shown with codes is the written one decoded.
                plain = ezdxf_rows(ezdxf.readfile(copy), decoded if mixed else lambda name: name)
            except ezdxf.DXFValueError as refused:
                if not (mixed and "for attribute \"layer\"" in str(refused)):
                    problems.append(f"{name}: ezdxf refuses the copy: {refused}")
                else:
                    tallies["ezdxf unread"].texts += 1
                continue
            if len(plain) != len(written):
                problems.append(f"{name}: {len(plain)} entities of ezdxf, {len(written)} written")
                continue
            for k, (kind, layer, text, values) in enumerate(written):
                p_layer, p_text, p_values = plain[k]
                shown_and_written = [("layer", p_layer, layer)]
                if kind == "TEXT":
                    shown_and_written.append(("text", p_text, text))
                shown_and_written += [(field, p_values.get(field), value)
                                      for field, value in values.items()]
                for what, shown, want in shown_and_written:
                    if mixed:
                        expect("ezdxf (codes decoded)", k, what, decoded(shown or ""), want)
                        tallies["ezdxf"].count(shown, want)
                    else:
                        expect("ezdxf", k, what, shown, want)
    print(f"{len(cases)} drawings of {ENTITIES} entities copied")
    print(f"mixed scripts: OGR reads {tallies['OGR']} layer names and texts exactly (the rest as "
          f"codes); ezdxf's plain reader {tallies['ezdxf']} layer names, texts and extended values "
          f"of the drawings it reads, and refuses {tallies['ezdxf unread'].texts} of "
          f"{MIXED_FILES} drawings")
    for p in problems[:200]:
        print("FAIL", p)
    if problems:
        print(f"{len(problems)} texts differ")
        return 1
    print("every text read exactly by us and ezdxf's recovering reader, and by every peer in the "
          "drawings of one script")
    return 0


if __name__ == "__main__":
    sys.exit(main())
