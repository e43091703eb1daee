#!/usr/bin/env python3
"""Seeded random shapefiles read by layerdump and by OGR, compared feature by feature
(layerdump_compare.py: field names, geometry type with Z and M, vertices within 1e-9 relative,
attribute values).

Each case is written here byte by byte: every shape type (2D, M, Z with and without measures,
multipatch with rings left open in Z), null shapes, lines of one vertex, areas with holes and
islands with rings of either orientation, coordinates from 5e-324 to 1e99, fields N/F/C/D/L of
odd widths and decimals, a code page from a .cpg or the language-driver byte, rows marked
deleted. Hostile cases (a table count that lies, a record length past the file, a missing or
wrong .shx, a cut file, counts past the points, an extent beyond 1e100) need not agree with OGR:
the tool must end by itself with 0, or 1 with a message naming the file, and when it says 0
its answer must be OGR's. Messages that the file was read whole all the same (rings that do not
end where they start, lines or rings of a single point) are no refusal: the answer must still
be OGR's, and the layer says non closed rings exactly where OGR warns of them.

Where the layer and OGR read a table apart by design, the comparison leaves out the rows marked
deleted (the layer serves them, OGR passes them over) and reads logical columns as the values
they stand for (OGR gives the stored letter).

Usage: shapefile_sweep.py LAYERDUMP [CASES [SEED]] [--seed SEED] (default 60 cases, a fresh
seed, which is printed). Exits 77 when GDAL's Python module is missing; otherwise the number of failing cases (at most 100)."""
import contextlib
import csv
import datetime
import io
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared modules leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layerdump_compare  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    from osgeo import gdal
except ImportError:
    print("GDAL's Python module not installed")
    sys.exit(77)

NO_M = -1.0e39  # below -1e38: "no measure"

POINTS, LINES, AREAS, MULTIPOINTS, PATCHES = "point", "line", "area", "multipoint", "patch"
# shape type -> (kind, has Z, has M)
TYPES = {1: (POINTS, False, False), 3: (LINES, False, False), 5: (AREAS, False, False),
         8: (MULTIPOINTS, False, False), 11: (POINTS, True, True), 13: (LINES, True, True),
         15: (AREAS, True, True), 18: (MULTIPOINTS, True, True), 21: (POINTS, False, True),
         23: (LINES, False, True), 25: (AREAS, False, True), 28: (MULTIPOINTS, False, True),
         31: (PATCHES, True, True)}


def coordinate(rnd, scale):
    if rnd.random() < 0.05:
        # Up to 1e100: a layer whose extent reaches beyond is refused as a corrupt one (the
        # "beyond_1e100" case).
        return rnd.choice([0.0, -0.0, 1e-300, -1e-300, 1e99, -1e99, 5e-324, 123456789.123456789])
    value = rnd.uniform(-1, 1) * scale
    if rnd.random() < 0.3:
        value = round(value, rnd.randint(0, 6))
    return value


def ring(cx, cy, radius, clockwise, sides):
    """A closed ring around (cx, cy), either way round."""
    pts = [(cx + radius * math.cos(2 * math.pi * k / sides), cy + radius * math.sin(2 * math.pi * k / sides))
           for k in range(sides)]
    if clockwise:
        pts.reverse()
    return pts + [pts[0]]


def areas(rnd, scale):
    """Rings of one to three areas in cells of a grid, each with up to two holes and perhaps an
    island in a hole, every ring of either orientation (a shapefile's outer rings should run
    clockwise, its holes anticlockwise; files of other writers do not always)."""
    parts = []
    origin = (coordinate(rnd, scale), coordinate(rnd, scale))
    # Cells large beside the origin: rings that rounding flattens to no area have no orientation
    # to read.
    size = max(abs(coordinate(rnd, scale)), 1e-6 * max(abs(origin[0]), abs(origin[1])), 1e-300)
    for cell in rnd.sample(range(9), rnd.randint(1, 3)):
        cx, cy = origin[0] + size * (cell % 3), origin[1] + size * (cell // 3)
        wrong = rnd.random() < 0.25
        parts.append(ring(cx, cy, 0.45 * size, not wrong, rnd.randint(6, 9)))
        for h in range(rnd.choice([0, 0, 1, 2])):
            hx = cx + (0.2 * size if h else -0.2 * size)
            parts.append(ring(hx, cy, 0.15 * size, wrong, rnd.randint(3, 9)))
            if rnd.random() < 0.2:
                parts.append(ring(hx, cy, 0.05 * size, not wrong, rnd.randint(3, 6)))
    if rnd.random() < 0.2:
        rnd.shuffle(parts)
    return parts


def geometry(rnd, kind, scale, first):
    """A list of parts, each a list of (x, y); None for a null shape."""
    if rnd.random() < 0.08 and not first:
        return None
    if kind == POINTS:
        return [[(coordinate(rnd, scale), coordinate(rnd, scale))]]
    if kind == MULTIPOINTS:
        return [[(coordinate(rnd, scale), coordinate(rnd, scale)) for _ in range(rnd.randint(1, 6))]]
    parts = []
    for _ in range(rnd.randint(1, 4)):
        if kind == LINES:
            count = rnd.choice([1, 2, 2, 3, 5, 8])
            parts.append([(coordinate(rnd, scale), coordinate(rnd, scale)) for _ in range(count)])
        else:
            return areas(rnd, scale)
    return parts


def measure(rnd, first):
    # The first shape's measures tell OGR whether the file has any; the layer takes each
    # record's own (the "no_measures_first" case). So the first shape's are never "no data",
    # which a drawn coordinate of -1e99 would be too.
    if rnd.random() < 0.1 and not first:
        return NO_M
    value = coordinate(rnd, 1000)
    while first and value < -1e38:
        value = coordinate(rnd, 1000)
    return value


def bounds(values, default=0.0):
    return (min(values), max(values)) if values else (default, default)


def shape_record(rnd, shape_type, parts, with_m, first):
    """The record content of a shape (without the record header)."""
    kind, has_z, has_m = TYPES[shape_type]
    if parts is None:
        return struct.pack("<i", 0)
    points = [p for part in parts for p in part]
    zs = [coordinate(rnd, 100) for _ in points] if has_z else []
    ms = [measure(rnd, first) for _ in points] if has_m and with_m else []
    out = struct.pack("<i", shape_type)
    if kind == POINTS:
        x, y = points[0]
        out += struct.pack("<2d", x, y)
        if has_z:
            out += struct.pack("<d", zs[0])
        if ms:
            out += struct.pack("<d", ms[0])
        return out
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out += struct.pack("<4d", min(xs), min(ys), max(xs), max(ys))
    if kind == MULTIPOINTS:
        out += struct.pack("<i", len(points))
    else:
        out += struct.pack("<2i", len(parts), len(points))
        starts, at = [], 0
        for part in parts:
            starts.append(at)
            at += len(part)
        out += struct.pack(f"<{len(starts)}i", *starts)
        if kind == PATCHES:
            # Outer ring, inner ring, first ring, plain ring: fans and strips need no closing.
            out += struct.pack(f"<{len(parts)}i", *[rnd.choice([2, 3, 4, 5]) for _ in parts])
    out += b"".join(struct.pack("<2d", x, y) for x, y in points)
    if has_z:
        out += struct.pack("<2d", *bounds(zs)) + struct.pack(f"<{len(zs)}d", *zs)
    if ms:
        real = [m for m in ms if m > -1e38]
        out += struct.pack("<2d", *bounds(real, NO_M)) + struct.pack(f"<{len(ms)}d", *ms)
    return out


class Field:
    def __init__(self, rnd):
        self.kind = rnd.choice("NNFCCDL")
        self.decimals = 0
        if self.kind in "NF":
            self.width = rnd.randint(1, 20)
            if self.width >= 3 and rnd.random() < 0.6:
                self.decimals = rnd.randint(1, min(15, self.width - 2))
        elif self.kind == "C":
            self.width = rnd.choice([1, 3, 10, 17, 80, 254])
        elif self.kind == "D":
            self.width = 8
        else:
            self.width = 1

    def value(self, rnd, encode):
        # Not written: "1e5" (OGR reads the digits before the "e" in a column without decimals),
        # "-" or "." in an F column (OGR reads 0, the table has no number there).
        """The field's bytes in a record, exactly `width` long."""
        w = self.width
        if rnd.random() < 0.1:
            return b" " * w  # unset
        if self.kind in "NF":
            digits = w - (self.decimals + 1 if self.decimals else 0) - 1
            if digits < 1:
                text = "0"
            else:
                magnitude = 10 ** min(digits, 15) - 1
                number = rnd.randint(-magnitude // 10, magnitude)
                text = str(number) if not self.decimals else \
                    f"{number / 10 ** min(self.decimals, 6):.{self.decimals}f}"
                if rnd.random() < 0.05:
                    text = rnd.choice(["*" * w] + (["-", "."] if self.kind == "N" else []))
            return text[-w:].rjust(w).encode()
        if self.kind == "C":
            letters = "abcXYZ 09,;\"'" + ("" if encode.ascii else "éüñßÅ")
            text = "".join(rnd.choice(letters) for _ in range(rnd.randint(0, w)))
            # OGR trims leading blanks too, the table keeps them: no text starts with one.
            text = text.lstrip(" ")
            data = encode(text)[:w]
            # A cut multi-byte character is the writer's fault, not the reader's: kept whole.
            while True:
                try:
                    data.decode(encode.codec)
                    break
                except UnicodeDecodeError:
                    data = data[:-1]
            return data.ljust(w, b" ")
        if self.kind == "D":
            if rnd.random() < 0.1:
                return b"00000000"
            day = datetime.date(1900, 1, 1) + datetime.timedelta(days=rnd.randint(0, 60000))
            return day.strftime("%Y%m%d").encode()
        return rnd.choice([b"T", b"F", b"Y", b"N", b"t", b"f", b"?", b" "])


class Encoder:
    def __init__(self, codec):
        self.codec = codec
        self.ascii = False

    def __call__(self, text):
        return text.encode(self.codec, errors="replace")


def write_dbf(path, rnd, fields, rows, deleted, language_byte, count_lie=0):
    names = []
    for k, f in enumerate(fields):
        names.append((rnd.choice(["F", "name_", "Wert", "AbC"]) + str(k)).encode()[:10])
    record_len = 1 + sum(f.width for f in fields)
    header_len = 32 + 32 * len(fields) + 1
    today = datetime.date(2024, 5, 6)
    out = struct.pack("<B3BIHH", 3, today.year - 1900, today.month, today.day,
                      len(rows) + count_lie, header_len, record_len)
    out += b"\0" * 17 + bytes([language_byte]) + b"\0\0"
    for name, f in zip(names, fields):
        out += name.ljust(11, b"\0") + f.kind.encode() + b"\0" * 4
        out += bytes([f.width, f.decimals]) + b"\0" * 14
    out += b"\r"
    for k, row in enumerate(rows):
        out += (b"*" if k in deleted else b" ") + b"".join(row)
    out += b"\x1a"
    with open(path, "wb") as fh:
        fh.write(out)


def write_shape_files(base, shape_type, contents, header_type=None):
    """.shp and .shx of the record contents; returns their bytes for hostile edits."""
    records = b""
    index = b""
    offset = 50
    for number, content in enumerate(contents, start=1):
        words = len(content) // 2
        records += struct.pack(">2i", number, words) + content
        index += struct.pack(">2i", offset, words)
        offset += 4 + words
    xs, ys = [], []
    for content in contents:
        kind = struct.unpack_from("<i", content)[0]
        if kind == 0:
            continue
        if TYPES[kind][0] == POINTS:
            x, y = struct.unpack_from("<2d", content, 4)
            xs += [x]
            ys += [y]
        else:
            box = struct.unpack_from("<4d", content, 4)
            xs += [box[0], box[2]]
            ys += [box[1], box[3]]

    def header(length_words):
        box = (min(xs), min(ys), max(xs), max(ys)) if xs else (0, 0, 0, 0)
        return struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length_words) + \
            struct.pack("<2i8d", 1000, header_type or shape_type, *box, 0, 0, 0, 0)

    shp = header(50 + len(records) // 2) + records
    shx = header(50 + len(index) // 2) + index
    with open(base + ".shp", "wb") as fh:
        fh.write(shp)
    with open(base + ".shx", "wb") as fh:
        fh.write(shx)
    return shp, shx


CODE_PAGES = [  # (how it is named, Python codec)
    ("cpg:UTF-8", "utf-8"), ("cpg:1252", "cp1252"), ("cpg:ISO-8859-1", "latin-1"),
    ("cpg:CP1250", "cp1250"), ("cpg:88591", "latin-1"), ("ldid:0x57", "cp1252"),
    ("ldid:0x03", "cp1252"), ("ldid:0x01", "cp437"), ("ldid:0x02", "cp850"), ("ldid:0xC8", "cp1250"),
    ("none", "latin-1")]

# Files whose records contradict the header: any answer the tool gives is fine when it ends by
# itself (OGR follows the header's shape type, the layer each record's own).
ROBUSTNESS_ONLY = {"header_type_other"}
HOSTILE = ["beyond_1e100", "dbf_count_high", "dbf_count_low", "shx_missing", "shx_offset_wrong", "record_too_long",
           "cut_shp", "cut_dbf", "header_type_other", "parts_past_points", "negative_counts"]


def make_case(folder, k, rnd, hostile):
    base = os.path.join(folder, f"c{k}")
    shape_type = rnd.choice(list(TYPES))
    kind, has_z, has_m = TYPES[shape_type]
    scale = 10 ** rnd.choice([-6, 0, 2, 6, 12])
    with_m = not has_z or rnd.random() < 0.7  # Z types may leave the measures out
    count = rnd.randint(0, 12)
    contents = []
    for k in range(count):
        # OGR gives a file measures when its first record has some, null or not: a file of
        # measures starts with a shape whose measures are not all "no data" (the layer takes
        # each record's own, see the "first_record_without_measures" case).
        first = k == 0 and has_m and with_m
        parts = geometry(rnd, kind, scale, first)
        contents.append(shape_record(rnd, shape_type, parts, with_m, first))
    if hostile == "beyond_1e100" and count:
        contents[rnd.randrange(count)] = shape_record(rnd, shape_type, [[(1e101, 0.0)]] if kind in (POINTS, MULTIPOINTS) else [[(1e101, 0.0), (0.0, 1e101), (0.0, 0.0), (1e101, 0.0)]], with_m, False)
    header_type = None
    if hostile == "header_type_other":
        header_type = rnd.choice([t for t in TYPES if t != shape_type])
    shp, shx = write_shape_files(base, shape_type, contents, header_type)

    fields = [Field(rnd) for _ in range(rnd.randint(1, 6))]
    page_name, codec = rnd.choice(CODE_PAGES)
    encode = Encoder(codec)
    # Without a code page OGR passes the bytes on as they are: only ASCII compares.
    encode.ascii = page_name == "none"
    language = 0
    if page_name.startswith("cpg:"):
        with open(base + ".cpg", "w") as fh:
            fh.write(page_name[4:])
    elif page_name.startswith("ldid:"):
        language = int(page_name[5:], 16)
    rows = [[f.value(rnd, encode) for f in fields] for _ in range(count)]
    deleted = {i for i in range(count) if rnd.random() < 0.1}
    lie = {"dbf_count_high": rnd.randint(1, 3), "dbf_count_low": -min(count, rnd.randint(1, 3))}
    write_dbf(base + ".dbf", rnd, fields, rows, deleted, language, lie.get(hostile, 0))

    def patch(path, data):
        with open(path, "wb") as fh:
            fh.write(data)

    if hostile == "shx_missing":
        os.remove(base + ".shx")
    elif hostile == "shx_offset_wrong" and count:
        at = 100 + 8 * rnd.randrange(count)
        patch(base + ".shx", shx[:at] + struct.pack(">i", rnd.choice([0, 7, 10 ** 8, -5])) + shx[at + 4:])
    elif hostile == "record_too_long" and count:
        at = struct.unpack_from(">i", shx, 100 + 8 * rnd.randrange(count))[0] * 2
        patch(base + ".shp", shp[:at + 4] + struct.pack(">i", rnd.choice([10 ** 6, 2 ** 31 - 1])) + shp[at + 8:])
    elif hostile == "cut_shp":
        patch(base + ".shp", shp[:rnd.randint(0, len(shp))])
    elif hostile == "cut_dbf":
        with open(base + ".dbf", "rb") as fh:
            dbf = fh.read()
        patch(base + ".dbf", dbf[:rnd.randint(0, len(dbf))])
    elif hostile in ("parts_past_points", "negative_counts") and count:
        at = struct.unpack_from(">i", shx, 100 + 8 * rnd.randrange(count))[0] * 2 + 8
        if struct.unpack_from("<i", shp, at)[0] not in (0, 1, 11, 21):
            field = 36 if hostile == "parts_past_points" else 40
            value = rnd.choice([10 ** 6, 2 ** 31 - 1]) if hostile == "parts_past_points" else -1
            if TYPES[struct.unpack_from("<i", shp, at)[0]][0] == MULTIPOINTS:
                field = 36
            patch(base + ".shp", shp[:at + field] + struct.pack("<i", value) + shp[at + field + 4:])
    label = f"type {shape_type} {page_name} {len(fields)} fields {count} records" + \
        (f" {hostile}" if hostile else "")
    booleans = [1 + i for i, f in enumerate(fields) if f.kind == "L"]
    return base + ".shp", label, deleted, booleans


def run_layerdump(layerdump, files):
    """(output, messages, status) of each file: one process for the lot, started again past a
    file the tool did not come back from."""
    results = {}
    first = 0
    while first < len(files):
        rest = files[first:]
        try:
            done = subprocess.run([layerdump] + rest, capture_output=True, timeout=60 + 5 * len(rest))
            status = done.returncode
            out, err = done.stdout, done.stderr
        except subprocess.TimeoutExpired as e:
            status, out, err = "timeout", e.stdout or b"", e.stderr or b""
        chunks = out.split(b"==> ")
        reached = []
        for chunk in chunks[1:]:
            name, _, body = chunk.partition(b" <==\n")
            reached.append((name.decode(), body))
        for name, body in reached:
            prefix = f"layerdump: {name}: ".encode()
            lines = [line for line in err.splitlines() if line.startswith(prefix)]
            results[name] = [body, b"\n".join(lines), 0]
        if not reached:
            for name in rest:
                results[name] = [b"", err[-2000:], status]
            break
        first += len(reached)
        # The sanitizers end a run with status 1 too: their report names no file.
        if status not in (0, 1, 2) or b"runtime error:" in err or b"Sanitizer" in err:
            status = status if status not in (0, 1, 2) else "sanitizer"
            results[reached[-1][0]][1] += err[-2000:]
            results[reached[-1][0]][2] = status
    return results


BOOLEANS = {"T": "1", "t": "1", "Y": "1", "y": "1", "F": "0", "f": "0", "N": "0", "n": "0"}


def write_comparable(path, data, deleted, booleans):
    """The CSV with the rows the table marks deleted left out (the table serves them, OGR passes
    them over) and logical columns as the values they stand for (OGR gives the stored letter)."""
    rows = list(csv.reader(io.StringIO(data.decode("utf-8", errors="replace"), newline="")))
    rows = rows[:1] + [r for k, r in enumerate(rows[1:]) if k not in deleted]
    for r in rows[1:]:
        for column in booleans:
            if column < len(r):
                r[column] = BOOLEANS.get(r[column], "")
    with open(path, "w", newline="", encoding="utf-8") as fh:
        csv.writer(fh).writerows(rows)


# What OGR said while it read the file last (ogr_csv).
OGR_MESSAGES = []


def keep_ogr_message(_class, _number, message):
    OGR_MESSAGES.append(message)


# The layer's messages of a file it read whole.
READ_WHOLE = (b"non closed rings", b"of a single point")


def undeleted_copy(path, folder):
    """A copy of the shapefile at `path` whose table marks no row deleted: OGR passes deleted rows
    over, and says nothing of their rings, where the layer serves them and judges their rings."""
    base, copy = os.path.splitext(path)[0], os.path.join(folder, "undeleted")
    for extension in (".shp", ".shx", ".dbf", ".cpg"):
        if os.path.exists(base + extension):
            shutil.copyfile(base + extension, copy + extension)
    with open(copy + ".dbf", "r+b") as fh:
        table = bytearray(fh.read())
        if len(table) >= 12:
            header, length = struct.unpack_from("<HH", table, 8)
            for at in range(header, len(table), max(length, 1)):
                if table[at] == 0x2A:  # "*": deleted
                    table[at] = 0x20
            fh.seek(0)
            fh.write(table)
    return copy + ".shp"


def ogr_csv(path):
    OGR_MESSAGES.clear()
    options = gdal.VectorTranslateOptions(format="CSV", layerCreationOptions=["GEOMETRY=AS_WKT"])
    memory = "/vsimem/sweep.csv"
    try:
        gdal.VectorTranslate(memory, path, options=options)
    except RuntimeError:
        return None
    stat = gdal.VSIStatL(memory)
    handle = gdal.VSIFOpenL(memory, "rb")
    data = gdal.VSIFReadL(1, stat.size, handle) if stat and stat.size else b""
    gdal.VSIFCloseL(handle)
    gdal.Unlink(memory)
    return data


def main():
    given = seed_option(sys.argv)
    layerdump = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    seed = sweep_seed(given, sys.argv[3] if len(sys.argv) > 3 else None)
    gdal.UseExceptions()
    gdal.PushErrorHandler(keep_ogr_message)
    rnd = random.Random(seed)
    failures = 0
    counts = {"same": 0, "refused": 0, "both refused": 0, "robustness": 0}
    with tempfile.TemporaryDirectory() as folder:
        if os.environ.get("SWEEP_KEEP"):
            folder = os.environ["SWEEP_KEEP"]
            os.makedirs(folder, exist_ok=True)
        files, labels, hostile_of, kept = [], {}, {}, {}
        for k in range(cases):
            hostile = rnd.choice(HOSTILE) if rnd.random() < 0.3 else ""
            path, label, deleted, booleans = make_case(folder, k, rnd, hostile)
            files.append(path)
            kept[path] = (deleted, booleans)
            labels[path] = f"case {k} ({label})"
            hostile_of[path] = hostile
        results = run_layerdump(layerdump, files)
        for path in files:
            body, messages, status = results.get(path, [b"", b"not reached", "none"])
            label = labels[path]
            problem = None
            if status != 0 and status != 1 or (status == 1 and not messages):
                problem = f"layerdump did not end by itself ({status}): {messages.decode(errors='replace')}"
            elif hostile_of[path] in ROBUSTNESS_ONLY:
                counts["robustness"] += 1
            elif [line for line in messages.splitlines()
                  if not any(note in line for note in READ_WHOLE)]:
                # Refused, or read with records left out: said in a message naming the file.
                theirs = ogr_csv(path)
                if not hostile_of[path] and theirs is not None:
                    problem = f"refused a file OGR reads: {messages.decode(errors='replace')}"
                counts["both refused" if theirs is None else "refused"] += 1
            else:
                theirs = ogr_csv(path)
                if theirs is None:
                    if not hostile_of[path]:
                        problem = "OGR refuses the file layerdump reads"
                    counts["refused"] += 1
                elif not body or not theirs:
                    problem = f"no CSV from {'layerdump' if not body else 'OGR'}"
                else:
                    write_comparable(os.path.join(folder, "ours.csv"), body, kept[path][0], [])
                    write_comparable(os.path.join(folder, "theirs.csv"), theirs, set(), kept[path][1])
                    said = io.StringIO()
                    with contextlib.redirect_stdout(said):
                        differs = layerdump_compare.main(os.path.join(folder, "ours.csv"),
                                                         os.path.join(folder, "theirs.csv"), label)
                    open_rings = b"non closed rings" in messages
                    ogr_open_rings = any("Non closed ring" in m for m in OGR_MESSAGES)
                    # OGR judges rings only of the records it reads: one it leaves out without
                    # a word says nothing of its rings.
                    ogr_read_rows = theirs.count(b"\n") > 1
                    if kept[path][0] and ogr_csv(undeleted_copy(path, folder)) is not None:
                        ogr_open_rings = any("Non closed ring" in m for m in OGR_MESSAGES)
                        ogr_read_rows = True
                    if differs:
                        problem = "differs from OGR:\n" + said.getvalue().rstrip()
                    elif open_rings != ogr_open_rings and ogr_read_rows:
                        problem = (f"non closed rings said {open_rings}, by OGR {ogr_open_rings}: "
                                   f"{messages.decode(errors='replace')}")
                    else:
                        counts["same"] += 1
            if problem:
                failures += 1
                print(f"FAIL seed {seed} {label}: {problem}")
    print(f"shapefile sweep, seed {seed}: {cases} cases, {counts['same']} equal to OGR, "
          f"{counts['refused']} refused by one reader, {counts['both refused']} by both, "
          f"{counts['robustness']} read without a crash, "
          f"{failures} failing")
    return min(failures, 100)


if __name__ == "__main__":
    sys.exit(main())
