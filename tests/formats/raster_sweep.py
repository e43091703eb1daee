#!/usr/bin/env python3
"""Seeded random TIFF, GeoTIFF and PNG files read by rasterdump and by GDAL, compared.

TIFF files are written by GDAL's GeoTIFF driver with random options: strips or tiles of odd
sizes, no compression, LZW, Deflate or PackBits, predictor 2 or 3, 1 to 8 bits (palette, grey or
white-is-zero grey), 16 and 32-bit integers and 16, 32 and 64-bit floats (half floats in either
byte order, one grid of every half there is among them), pixel or band interleaving, grey, RGB,
RGBA, CMYK and palette pictures, JPEG pages (grey, RGB pixel- or band-interleaved, YCbCr, CMYK),
a coordinate system of common EPSG codes with a pixel size and origin, area or point pixels. PNG
files are written here chunk by chunk: every colour type at every bit depth it allows, palettes
with tRNS, Adam7 interlacing, and grey or palette transparency.

Compared: the picture's size; the values of grids (rasterdump --values) against GDAL's in
single precision (infinite and undefined floats read as missing); every pixel, byte for byte
(JPEG pages too, YCbCr and CMYK ones against tiff2rgba as well), of 8-bit and
fewer-bit pictures (grey and palette as their colours; partly transparent pixels in their own
colour, the alpha being the drawing's to apply, which tests/formats/partial_alpha_chart_test.cpp
holds to ImageMagick; pure black written as (1, 1, 1); the pixels a PNG's colour key makes
transparent left black, unless the key's colour is an opaque pixel's too); the extent and EPSG code of
rasterdump --info against GDAL's geotransform and coordinate system. Hostile copies (cut short,
a chunk's CRC or length broken, a strip offset past the end) must end with 0 or 1, never a crash
or a hang.

Usage: raster_sweep.py RASTERDUMP [CASES [SEED]] [--seed SEED] (default 60 cases, a fresh seed,
which is printed). Exits 77 when GDAL's Python module is missing; otherwise the number of failing cases (at most 100)."""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    from osgeo import gdal, osr
except ImportError:
    print("GDAL's Python module not installed")
    sys.exit(77)

EPSG_CODES = [4326, 4258, 32633, 32760, 3857, 27700, 2180, 3035, 28992, 2056]
GRID_KINDS = ["u16", "i16", "u32", "i32", "f16", "f32", "f64"]
# Kinds every run holds first: white-is-zero grey of each depth, CMYK of both layouts, JPEG of
# separate planes and in subsampled YCbCr, signed 32-bit grids.
FIXED_KINDS = ["white1", "white4", "white8", "cmyk PIXEL", "cmyk BAND", "jpeg BAND", "jpeg PIXEL",
               "jpeg YCBCR", "i32"]
# Kinds held after the drawn cases, so that a kept seed draws its cases as before: half floats
# (every half there is, and a random grid), JPEG pages of CMYK, and a grid of any kind whose
# pixels carry an alpha sample after the value.
LATE_KINDS = ["f16 ALL", "f16", "jpeg CMYK", "grid EXTRA"]


def random_bytes(rnd, count, levels=256):
    return bytes(rnd.randrange(levels) for _ in range(count))


def smooth_bytes(rnd, w, h):
    """A picture of gentle gradients and a few edges, as JPEG pictures are: noise would make
    every decoder's rounding show."""
    a, b, c = rnd.uniform(-4, 4), rnd.uniform(-4, 4), rnd.randrange(256)
    edge = rnd.randrange(max(w, 1))
    return bytes(max(0, min(255, int(c + a * x + b * y + (60 if x > edge else 0)))) % 256
                 for y in range(h) for x in range(w))


def tiff_case(rnd, path, fixed=None):
    """A GeoTIFF by GDAL's driver; returns a description of what it holds. `fixed` names the
    kind and, for some kinds, the depth or layout ("white4", "cmyk BAND", "jpeg BAND")."""
    w, h = rnd.randint(1, 70), rnd.randint(1, 70)
    kind, _, variant = (fixed or "").partition(" ")
    if kind.startswith("white") and kind != "white":
        kind, variant = "white", kind[5:]
    if kind == "grid":
        kind = rnd.choice(GRID_KINDS)
    kind = kind or rnd.choice(["grey", "grey", "rgb", "rgb", "rgba", "palette", "bits", "u16", "i16",
                       "u32", "i32", "f32", "f64", "rgb16", "white", "cmyk", "jpeg"])
    dtype = {"u16": gdal.GDT_UInt16, "i16": gdal.GDT_Int16, "u32": gdal.GDT_UInt32,
             "i32": gdal.GDT_Int32, "f16": gdal.GDT_Float32, "f32": gdal.GDT_Float32,
             "f64": gdal.GDT_Float64, "rgb16": gdal.GDT_UInt16}.get(kind, gdal.GDT_Byte)
    bands = {"rgb": 3, "rgba": 4, "rgb16": 3, "cmyk": 4,
             "jpeg": 4 if variant == "CMYK" else 3 if variant else rnd.choice([1, 3])}.get(kind, 1)
    if variant == "EXTRA":
        bands = 2
    if variant == "ALL":
        w = h = 256  # every half there is, one a pixel
    options = []
    compress = "JPEG" if kind == "jpeg" else rnd.choice(["NONE", "LZW", "DEFLATE", "PACKBITS"])
    options.append(f"COMPRESS={compress}")
    if kind == "jpeg":
        # JPEG strips hold whole rows of blocks: 16 rows serve subsampled chroma too.
        w, h = rnd.randint(1, 90), rnd.randint(1, 90)
        options.append(f"JPEG_QUALITY={rnd.choice([50, 75, 95])}")
        if rnd.random() < 0.4:
            options += ["TILED=YES", f"BLOCKXSIZE={rnd.choice([16, 32, 64])}",
                        f"BLOCKYSIZE={rnd.choice([16, 32, 64])}"]
        else:
            options.append(f"BLOCKYSIZE={rnd.choice([16, 32, h])}")
        if bands == 4:
            options += ["PHOTOMETRIC=CMYK", f"INTERLEAVE={rnd.choice(['PIXEL', 'BAND'])}"]
        elif bands == 3:
            interleave = "PIXEL" if variant == "YCBCR" else variant or rnd.choice(["PIXEL", "BAND"])
            options.append(f"INTERLEAVE={interleave}")
            if variant == "YCBCR" or (interleave == "PIXEL" and rnd.random() < 0.5):
                options.append("PHOTOMETRIC=YCBCR")
    if kind == "white":
        options.append("PHOTOMETRIC=MINISWHITE")
    if kind == "cmyk":
        options += ["PHOTOMETRIC=CMYK", f"INTERLEAVE={variant or rnd.choice(['PIXEL', 'BAND'])}"]
    if compress in ("LZW", "DEFLATE") and kind not in ("bits", "white") and rnd.random() < 0.6:
        floating = kind in ("f32", "f64")
        options.append(f"PREDICTOR={3 if kind == 'f16' else rnd.choice([2, 3]) if floating else 2}")
    if kind == "f16":
        # Half floats, stored in either byte order.
        options += ["NBITS=16", f"ENDIANNESS={rnd.choice(['LITTLE', 'BIG'])}"]
    # GDAL reads no tiled CMYK of separate planes: no oracle for it.
    tiles = not (kind == "cmyk" and "INTERLEAVE=BAND" in options)
    if kind != "jpeg":  # JPEG pages chose their blocks above
        if tiles and rnd.random() < 0.4:
            options += ["TILED=YES", f"BLOCKXSIZE={rnd.choice([16, 32, 64])}",
                        f"BLOCKYSIZE={rnd.choice([16, 32, 64])}"]
        else:
            options.append(f"BLOCKYSIZE={rnd.randint(1, h)}")
    if bands > 1 and kind not in ("jpeg", "cmyk"):
        options.append(f"INTERLEAVE={rnd.choice(['PIXEL', 'BAND'])}")
    if kind == "rgb" and rnd.random() < 0.3:
        options.append("PHOTOMETRIC=RGB")
    if kind == "rgba":
        options.append("ALPHA=" + rnd.choice(["YES", "UNASSOCIATED"]))
    nbits = 16 if kind == "f16" else 8
    if kind == "white" and variant:
        nbits = int(variant)
    elif kind == "bits" or (kind == "white" and rnd.random() < 0.6):
        nbits = rnd.choice([1, 2, 4] if kind == "bits" else [1, 4])
    if nbits < 8:
        options.append(f"NBITS={nbits}")
    size = {gdal.GDT_Byte: 1, gdal.GDT_UInt16: 2, gdal.GDT_Int16: 2, gdal.GDT_UInt32: 4,
            gdal.GDT_Int32: 4, gdal.GDT_Float32: 4, gdal.GDT_Float64: 8}[dtype]
    mem = gdal.GetDriverByName("MEM").Create("", w, h, bands, dtype)
    for b in range(bands):
        if variant == "ALL":
            # Each half as a single float, which GDAL stores as that half again.
            halves = struct.unpack("<65536e", struct.pack("<65536H", *range(65536)))
            data = struct.pack("<65536f", *halves)
        elif kind in ("f16", "f32", "f64"):
            values = [rnd.uniform(-1000, 1000) for _ in range(w * h)]
            data = struct.pack(f"<{w * h}{'d' if kind == 'f64' else 'f'}", *values)
        elif kind == "jpeg":
            data = smooth_bytes(rnd, w, h)
        elif dtype == gdal.GDT_Byte:
            data = random_bytes(rnd, w * h, 1 << nbits)
        else:
            data = random_bytes(rnd, w * h * size)
        mem.GetRasterBand(b + 1).WriteRaster(0, 0, w, h, data)
    if variant == "EXTRA":
        mem.GetRasterBand(2).SetColorInterpretation(gdal.GCI_AlphaBand)
    if kind == "palette" or (kind == "bits" and rnd.random() < 0.5):
        table = gdal.ColorTable()
        for i in range(1 << nbits):
            table.SetColorEntry(i, (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), 255))
        mem.GetRasterBand(1).SetRasterColorTable(table)
    if rnd.random() < 0.7:
        epsg = rnd.choice(EPSG_CODES)
        srs = osr.SpatialReference()
        srs.ImportFromEPSG(epsg)
        mem.SetProjection(srs.ExportToWkt())
        geographic = srs.IsGeographic()
        pixel = rnd.choice([1e-4, 0.25, 1 / 3]) if geographic else rnd.choice([0.5, 10, 30, 1 / 3])
        x0 = rnd.uniform(-20, 20) if geographic else rnd.uniform(-1e5, 5e5)
        y0 = rnd.uniform(30, 60) if geographic else rnd.uniform(-1e5, 6e6)
        mem.SetGeoTransform((x0, pixel, 0, y0, 0, -pixel * rnd.choice([1, 1, 2])))
        if rnd.random() < 0.3:
            mem.SetMetadataItem("AREA_OR_POINT", "Point")
    gdal.GetDriverByName("GTiff").CreateCopy(path, mem, options=options)
    return f"{kind} {w}x{h} {' '.join(options)}"


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def pack_row(samples, depth):
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out = bytearray()
    per = 8 // depth
    for i in range(0, len(samples), per):
        byte = 0
        for k, s in enumerate(samples[i:i + per]):
            byte |= s << (8 - depth * (k + 1))
        out.append(byte)
    return bytes(out)


def png_case(rnd, path):
    """A PNG written here; returns (description, expected RGB bytes or None)."""
    colour = rnd.choice([0, 2, 3, 4, 6])
    depth = rnd.choice({0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}[colour])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    w, h = rnd.randint(1, 40), rnd.randint(1, 40)
    interlace = rnd.random() < 0.4
    top = (1 << depth) - 1
    pixels = [[[rnd.randint(0, top) for _ in range(channels)] for _ in range(w)] for _ in range(h)]
    chunks = [png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, int(interlace)))]
    palette = None
    if colour == 3:
        entries = rnd.randint(1, 1 << depth)
        palette = [(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(entries)]
        for row in pixels:
            for p in row:
                p[0] %= entries
        chunks.append(png_chunk(b"PLTE", bytes(c for e in palette for c in e)))
        if rnd.random() < 0.5:
            alphas = [rnd.choice([0, 255, rnd.randrange(256)]) for _ in range(rnd.randint(1, entries))]
            chunks.append(png_chunk(b"tRNS", bytes(alphas)))
    elif colour in (0, 2) and rnd.random() < 0.3:
        key = pixels[rnd.randrange(h)][rnd.randrange(w)]
        chunks.append(png_chunk(b"tRNS", b"".join(struct.pack(">H", v) for v in key)))
    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    for x0, y0, dx, dy in passes:
        xs = range(x0, w, dx)
        if not xs:
            continue
        for y in range(y0, h, dy):
            filt = rnd.choice([0, 1, 2, 3, 4]) if depth >= 8 and False else 0
            raw.append(filt)
            raw += pack_row([v for x in xs for v in pixels[y][x]], depth)
    chunks.append(png_chunk(b"IDAT", zlib.compress(bytes(raw), rnd.choice([0, 6, 9]))))
    data = b"\x89PNG\r\n\x1a\n" + b"".join(chunks) + png_chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(data)
    keyed = any(c.startswith(b"tRNS", 4) for c in chunks)
    return f"PNG colour {colour} depth {depth} {w}x{h}{' interlaced' if interlace else ''}" + \
        (" tRNS" if keyed else ""), keyed


def gdal_rgb(path, png_transparency):
    """GDAL's picture as the raster layers draw it: (width, height, RGB bytes), or None where
    the drawing is no copy of the samples (grids of more than 8 bits)."""
    ds = gdal.Open(path)
    w, h = ds.RasterXSize, ds.RasterYSize
    bands = [ds.GetRasterBand(i + 1) for i in range(ds.RasterCount)]
    png = ds.GetDriver().ShortName == "PNG"
    samples = None
    if any(b.DataType != gdal.GDT_Byte for b in bands):
        if not png:
            return w, h, None
        # 16-bit PNG samples are drawn by their high bytes. GDAL 3.6 gives the samples of an
        # interlaced 16-bit PNG with their bytes swapped (the file holds them big-endian, as
        # every PNG does): its low byte is the sample's high byte there.
        interlaced = png_interlaced(path)
        samples = [[((v & 255) << 8 | v >> 8) if interlaced else v
                    for v in struct.unpack(f"<{w * h}H", b.ReadRaster(0, 0, w, h))]
                   for b in bands]
        data = [bytes(v >> 8 for v in band) for band in samples]
    else:
        data = [b.ReadRaster(0, 0, w, h) for b in bands]
        samples = [list(band) for band in data]
    interp = [b.GetColorInterpretation() for b in bands]
    table = bands[0].GetColorTable()
    bits = bands[0].GetMetadataItem("NBITS", "IMAGE_STRUCTURE")
    # Grey samples of fewer bits span the whole range.
    scale = 255 // ((1 << int(bits)) - 1) if bits and int(bits) < 8 and table is None else 1
    out = bytearray(w * h * 3)
    alphas, colours = [], []
    for i in range(w * h):
        if table is not None:
            entry = table.GetColorEntry(data[0][i]) if data[0][i] < table.GetCount() else (0, 0, 0, 255)
            rgb, alpha = list(entry[:3]), 255
            # A TIFF palette keeps pure black free for transparency keys: no component is 0.
            if not png:
                rgb = [max(c, 1) for c in rgb]
        elif len(bands) >= 3:
            rgb = [data[0][i], data[1][i], data[2][i]]
            alpha = data[3][i] if len(bands) > 3 and interp[3] == gdal.GCI_AlphaBand else 255
        else:
            rgb = [data[0][i] * scale] * 3
            alpha = data[1][i] if len(bands) > 1 and interp[1] == gdal.GCI_AlphaBand else 255
        if png_transparency:
            alpha = png_key_alpha(ds, bands, table, samples, i, alpha)
            alphas.append(alpha)
            colours.append(rgb)
        if rgb == [0, 0, 0]:
            rgb = [1, 1, 1]
        out[3 * i:3 * i + 3] = bytes(rgb)
    if png_transparency and all(a in (0, 255) for a in alphas) and 0 in alphas:
        # Transparency of a colour (a grey or RGB key, palette entries only fully transparent
        # or opaque) is a colour key: its pixels are left unpainted, black. Only when the key's
        # colour is also that of an opaque pixel does the picture's alpha serve instead, and its
        # transparent pixels keep their colour as every pixel under alpha does.
        key = png_key_colour(ds, bands, table, colours, alphas)
        raised = lambda c: [max(v, 1) for v in c]
        collides = any(a == 255 and raised(c) == raised(key) for a, c in zip(alphas, colours))
        for i, a in enumerate(alphas):
            if a == 0 and not collides:
                out[3 * i:3 * i + 3] = bytes([0, 0, 0])
    return w, h, bytes(out)


def png_key_alpha(ds, bands, table, samples, i, alpha):
    """The alpha GDAL gives pixel i of a PNG with tRNS: its palette entry's, or 0 where all its
    samples (full 16 bits) are the no-data key."""
    if table is not None:
        index = samples[0][i]
        return table.GetColorEntry(index)[3] if index < table.GetCount() else 255
    if len(bands) >= 3:
        values = ds.GetMetadataItem("NODATA_VALUES")
        if values is None:
            return alpha
        key = [int(v) for v in values.split()]
        return 0 if [samples[k][i] for k in range(3)] == key[:3] else alpha
    nodata = bands[0].GetNoDataValue()
    return 0 if nodata is not None and samples[0][i] == int(nodata) else alpha


def png_key_colour(ds, bands, table, colours, alphas):
    """The colour, as drawn, of a PNG's colour key: its first fully transparent palette entry,
    or the colour of its transparent pixels."""
    if table is not None:
        for k in range(table.GetCount()):
            entry = table.GetColorEntry(k)
            if entry[3] == 0:
                return list(entry[:3])
    return colours[alphas.index(0)]


def png_interlaced(path):
    with open(path, "rb") as fh:
        head = fh.read(33)
    return len(head) == 33 and head[12:16] == b"IHDR" and head[28] == 1


def gdal_plain_copy(path, folder):
    """A copy of a TIFF by GDAL without compression, predictor, tiles or planes: what the layer
    draws of the original must be what it draws of this one."""
    target = os.path.join(folder, "plain_copy.tif")
    gdal.Translate(target, path, options=gdal.TranslateOptions(
        format="GTiff", creationOptions=["COMPRESS=NONE", "INTERLEAVE=PIXEL"]))
    return target


def gdal_georeference(path):
    ds = gdal.Open(path)
    gt = ds.GetGeoTransform(can_return_null=True)
    epsg = 0
    srs = ds.GetSpatialRef()
    if srs is not None:
        srs.AutoIdentifyEPSG()
        code = srs.GetAuthorityCode(None)
        epsg = int(code) if code else 0
    return gt, epsg, ds.RasterXSize, ds.RasterYSize


def run(tool, args, timeout=60):
    try:
        done = subprocess.run([tool] + args, capture_output=True, timeout=timeout)
        # The sanitizers end a run with status 1 too.
        if b"runtime error:" in done.stderr or b"Sanitizer" in done.stderr:
            return "sanitizer", done.stdout, done.stderr
        return done.returncode, done.stdout, done.stderr
    except subprocess.TimeoutExpired:
        return "timeout", b"", b""


def hostile_copy(rnd, source, target):
    with open(source, "rb") as fh:
        data = bytearray(fh.read())
    how = rnd.choice(["cut", "flip", "zero_run"])
    if how == "cut":
        data = data[:rnd.randint(0, len(data))]
    elif how == "flip":
        for _ in range(rnd.randint(1, 8)):
            if data:
                data[rnd.randrange(len(data))] ^= 1 << rnd.randrange(8)
    else:
        at = rnd.randrange(max(1, len(data)))
        data[at:at + 16] = b"\xff" * 16
    with open(target, "wb") as fh:
        fh.write(bytes(data))
    return how


def compare_values(tool, path, label, problems):
    """The values of a grid of one band, rasterdump --values against GDAL's in single precision.
    A value at or (for 16-bit signed grids, whose lower values the layer takes as missing)
    below the layer's no-data value, and an infinite or undefined float, reads as "nodata"."""
    ds = gdal.Open(path)
    band = ds.GetRasterBand(1)
    w, h = ds.RasterXSize, ds.RasterYSize
    codes = {gdal.GDT_UInt16: "H", gdal.GDT_Int16: "h", gdal.GDT_UInt32: "I", gdal.GDT_Int32: "i",
             gdal.GDT_Float32: "f", gdal.GDT_Float64: "d"}
    code = codes[band.DataType]
    values = struct.unpack(f"<{w * h}{code}", band.ReadRaster(0, 0, w, h))
    status, out, err = run(tool, [path, "--values"])
    if status != 0:
        problems.append(f"{label}: --values exit {status}: {err.decode(errors='replace')[:300]}")
        return
    lines = out.decode().split("\n")
    head = lines[0].split()
    if head[:2] != [str(w), str(h)]:
        problems.append(f"{label}: --values size {head[:2]}, GDAL's {w} x {h}")
        return
    nodata = float(head[2])
    single = lambda v: struct.unpack("<f", struct.pack("<f", v))[0]
    wrong, first = 0, None
    for y in range(h):
        ours = lines[1 + y].split()
        for x in range(w):
            want = single(values[y * w + x])
            got = ours[x] if x < len(ours) else "missing"
            if got == "nodata":
                ok = want == nodata or (code == "h" and want < nodata) or not math.isfinite(want)
            else:
                ok = got != "missing" and single(float(got)) == want
            if not ok:
                wrong += 1
                first = first or f"({x}, {y}): ours {got}, GDAL {values[y * w + x]}"
    if wrong:
        problems.append(f"{label}: {wrong} of {w * h} values differ, first at {first}")


def compare(tool, path, label, problems, png_transparency=False):
    status, out, err = run(tool, [path])
    try:
        w, h, expected = gdal_rgb(path, png_transparency)
        if expected is None and path.endswith(".tif"):
            plain = gdal_plain_copy(path, os.path.dirname(path))
            _, expected, _ = run(tool, [plain])
            expected = expected[len(f"P6\n{w} {h}\n255\n"):]
    except RuntimeError:
        problems.append(f"{label}: GDAL cannot read it")
        return
    if status != 0:
        problems.append(f"{label}: rasterdump exit {status}: {err.decode(errors='replace')[:300]}")
        return
    header = f"P6\n{w} {h}\n255\n".encode()
    if not out.startswith(header):
        problems.append(f"{label}: header {out[:20]!r}, GDAL's size {w} x {h}")
        return
    body = out[len(header):]
    if expected is not None and body != expected:
        first = next(i for i in range(min(len(body), len(expected)))
                     if body[i] != expected[i]) if len(body) == len(expected) else 0
        pixel = first // 3
        problems.append(f"{label}: pixels differ, first at ({pixel % w}, {pixel // w}): ours "
                        f"{tuple(body[3 * pixel:3 * pixel + 3])}, GDAL {tuple(expected[3 * pixel:3 * pixel + 3])}")
    gt, epsg, _, _ = gdal_georeference(path)
    status, out, err = run(tool, [path, "--info"])
    if status != 0:
        problems.append(f"{label}: --info exit {status}: {err.decode(errors='replace')[:300]}")
        return
    info = dict(line.split(": ", 1) for line in out.decode(errors="replace").splitlines() if ": " in line)
    if gt is not None and gt[2] == 0 and gt[4] == 0 and gt != (0, 1, 0, 0, 0, 1):
        want = [gt[0], gt[3] + h * gt[5], gt[0] + w * gt[1], gt[3]]
        got = [float(v) for v in info.get("extent", "0 0 0 0").split()]
        tolerance = 1e-9 * max(1.0, *[abs(v) for v in want])
        if len(got) != 4 or any(abs(a - b) > tolerance for a, b in zip(got, want)):
            problems.append(f"{label}: extent {got} vs GDAL's {want}")
        if int(info.get("epsg", "0")) != epsg:
            problems.append(f"{label}: EPSG {info.get('epsg')} vs GDAL's {epsg}")


def compare_tiff2rgba(tool, path, label, problems):
    """A YCbCr or CMYK JPEG page against libtiff's own reading of it (tiff2rgba, when installed), as a
    second peer beside GDAL: the same bytes as the raster layers draw them."""
    if not shutil.which("tiff2rgba"):
        return
    target = path[:-len(".tif")] + "_rgba.tif"
    if subprocess.run(["tiff2rgba", "-c", "none", path, target], capture_output=True).returncode:
        problems.append(f"{label}: tiff2rgba cannot read it")
        return
    _, _, expected = gdal_rgb(target, False)
    status, out, _ = run(tool, [path])
    body = out[out.find(b"255\n") + 4:] if status == 0 else b""
    if body != expected:
        differing = sum(a != b for a, b in zip(body, expected)) if len(body) == len(expected) else -1
        problems.append(f"{label}: {differing} samples differ from tiff2rgba's")


def main():
    given = seed_option(sys.argv)
    tool = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    seed = sweep_seed(given, sys.argv[3] if len(sys.argv) > 3 else None)
    gdal.UseExceptions()
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    rnd = random.Random(seed)
    failing = 0
    counts = {"tiff": 0, "png": 0, "hostile": 0, "two-bit refused": 0, "YCbCr": 0, "CMYK JPEG": 0}
    keep = os.environ.get("SWEEP_KEEP")
    with tempfile.TemporaryDirectory() as folder:
        if keep:
            folder = keep
            os.makedirs(folder, exist_ok=True)
        # Each kind that was once misread comes first, whatever the seed draws.
        drawn = len(FIXED_KINDS) + cases
        plan = [(k, FIXED_KINDS[k] if k < len(FIXED_KINDS) else None) for k in range(drawn)]
        plan += [(drawn + k, kind) for k, kind in enumerate(LATE_KINDS)]
        for k, fixed in plan:
            problems = []
            keyed = False
            if fixed or rnd.random() < 0.5:
                path = os.path.join(folder, f"r{k}.tif")
                label = f"case {k} TIFF " + tiff_case(rnd, path, fixed)
                counts["tiff"] += 1
            else:
                path = os.path.join(folder, f"r{k}.png")
                text, keyed = png_case(rnd, path)
                label = f"case {k} " + text
                counts["png"] += 1
            if "NBITS=2" in label:
                # Samples of two bits are no layout the TIFF layer reads: refused, said.
                status, _, err = run(tool, [path])
                if status != 1 or b"0997" not in err:
                    problems.append(f"{label}: two-bit samples not refused: {status} {err[:200]!r}")
                counts["two-bit refused"] += 1
            else:
                # JPEG pages too are held to GDAL's decoding byte for byte, and YCbCr and CMYK
                # pages to tiff2rgba's as well: the decoder gives libjpeg's samples, subsampled
                # YCbCr interpolated and converted as libjpeg does, and the light of plain inks.
                ycbcr = "PHOTOMETRIC=YCBCR" in label
                cmyk_jpeg = "COMPRESS=JPEG" in label and "PHOTOMETRIC=CMYK" in label
                counts["YCbCr"] += ycbcr
                counts["CMYK JPEG"] += cmyk_jpeg
                compare(tool, path, label, problems, keyed)
                if ycbcr or cmyk_jpeg:
                    compare_tiff2rgba(tool, path, label, problems)
                if path.endswith(".tif") and any(f"TIFF {k} " in label for k in GRID_KINDS):
                    compare_values(tool, path, label, problems)
            for n in range(2):
                target = path.replace(".", f"_h{n}.")
                how = hostile_copy(rnd, path, target)
                status, _, err = run(tool, [target])
                counts["hostile"] += 1
                if status not in (0, 1) or (status == 1 and b"rasterdump" not in err):
                    problems.append(f"{label}, {how} copy {n}: rasterdump status {status}: "
                                    f"{err.decode(errors='replace')[-300:]}")
            if problems:
                failing += 1
                for p in problems:
                    print(f"FAIL seed {seed} {p}")
    print(f"raster sweep, seed {seed}: {counts['tiff']} TIFF ({counts['two-bit refused']} of "
          f"two-bit samples, refused; {counts['YCbCr']} YCbCr JPEG, {counts['CMYK JPEG']} CMYK JPEG), "
          f"{counts['png']} PNG, {counts['hostile']} hostile copies, "
          f"{failing} failing cases")
    return min(failing, 100)


if __name__ == "__main__":
    sys.exit(main())
