"""Walks the element headers of a version 8 design with python3-olefile and zlib and prints how
many points, lines and areas its visible graphic elements make: a line of two equal points and a
text are points; lines, line strings, curves, ellipses, arcs and B-spline curve headers are
lines; shapes are areas. A complex chain adds one united line and a complex shape one united
area besides its components. Elements that take their look from a hidden level are not counted."""
import struct
import sys
import zlib

import olefile

BY_LEVEL = 0xFFFFFFFF


def elements(data):
    pos = 0
    while pos + 12 <= len(data):
        size = struct.unpack_from("<I", data, pos + 8)[0]
        end = pos + 4 + 2 * size
        yield data[pos:end]
        pos = end


def streams(ole, storage):
    for parts in ole.listdir(streams=True, storages=False):
        if parts[:-1] == storage:
            raw = ole.openstream(parts).read()
            if len(raw) > 16:
                yield zlib.decompress(raw[16:])


with olefile.OleFileIO(sys.argv[1]) as ole:
    hidden = {}
    for data in streams(ole, ["Dgn^Nm"]):
        for e in elements(data):
            etype, level = struct.unpack_from("<H", e, 4)[0], struct.unpack_from("<I", e, 16)[0]
            if etype == 95 and level == 1:
                level_id, flags = struct.unpack_from("<I", e, 36)[0], struct.unpack_from("<H", e, 46)[0]
                hidden.setdefault(level_id, (flags & 0x20) == 0)
    counts = {"point": 0, "line": 0, "area": 0}
    for data in streams(ole, ["Dgn-Md", "#000000", "Dgn^G"]):
        for e in elements(data):
            etype, flags = struct.unpack_from("<HH", e, 4)
            if not flags & 0x1000:
                continue
            level = struct.unpack_from("<I", e, 16)[0]
            props = struct.unpack_from("<H", e, 44)[0]
            style, weight, color = struct.unpack_from("<iII", e, 48)
            invisible = bool(props & 0x80)
            if (weight == BY_LEVEL or color == BY_LEVEL or style == 0x07FFFFFF) and level in hidden:
                invisible = hidden[level]
            if invisible:
                continue
            three_d = bool(props & 0x800)
            if etype == 3:
                n = 3 if three_d else 2
                a = struct.unpack_from("<%dd" % n, e, 108)
                b = struct.unpack_from("<%dd" % n, e, 108 + 8 * n)
                counts["point" if a == b else "line"] += 1
            elif etype == 17:
                counts["point"] += 1
            elif etype in (4, 11, 12, 15, 16, 27):
                counts["line"] += 1
            elif etype in (6, 14):
                counts["area"] += 1
    print("points %d lines %d areas %d" % (counts["point"], counts["line"], counts["area"]))
