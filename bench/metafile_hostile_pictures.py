"""Writes into FOLDER the hostile enhanced metafiles that metafile_hostile_bench.sh times, each
under 1 MB and each asking for far more work than it holds bytes:
  dashed_polyline.emf   a dashed one-pixel pen along one polyline of 100,000 points zigzagging
                        across a 1024 x 1024 picture (400 KB)
  dashed_wide.emf       a dashed geometric pen 3 pixels wide along 100,000 points on a 4096 x
                        4096 picture (400 KB)
  wide_polyline.emf     a 12-pixel geometric pen along 3,000 random points, and a polygon of as
                        many filled under it
  rle_bitmaps.emf       100 run-length coded bitmaps of 8192 x 8192 pixels (ending at once) each
                        stretched into one pixel of a 64 x 64 picture
  clip_rectangles.emf   20,000 small rectangles cut out of the clip one by one, then a rectangle
  clip_region.emf       a clip region of 20,000 rectangles, another of as many taken out of it
                        by exclusive or, then a rectangle
  path_shapes.emf       40,000 ellipses gathered into one open path, then filled and outlined
  polygon_corners.emf   a polygon of 240,000 random corners, filled
  path_curves.emf       a path of three Bezier runs of 60,000 random points each, filled
  pattern_brushes.emf   two pattern brushes of 1024 x 1024 run-length coded pixels, selected in
                        turn for 2,000 small squares
  declared_bitmap.emf   a bitmap record declaring 8192 x 8192 32-bit pixels that holds 16 bytes
                        of them, stretched over a 4096 x 4096 picture (refused as damaged)
  rle_alpha.emf         a run-length coded bitmap of 8192 x 8192 pixels (ending at once) blended
                        over a 4096 x 4096 picture, then blended again mirrored
  rle_mirrored.emf      the same bitmap stretched mirrored over the whole picture
  wmf_brushes.wmf       a 16-bit metafile whose header asks for 65,535 object slots and which
                        creates 70,000 brushes (those past the table are damaged)
  every_cost.emf        in one picture: the bitmaps, 6,000 clip cuts, a dashed line of 30,000
                        points, 15,000 ellipses in a path and the wide lines
With --corpus, smaller files that still pass the same caps, for the fuzz corpus.
Usage: metafile_hostile_pictures.py FOLDER [--corpus]."""
import os, random, struct, sys


class Emf:
    def __init__(self, side):
        self.side = side
        self.records = []

    def add(self, kind, *words, tail=b''):
        body = struct.pack('<%di' % len(words), *words) + tail
        body += b'\0' * (-len(body) % 4)
        self.records.append(struct.pack('<II', kind, 8 + len(body)) + body)

    def write(self, path):
        self.add(14, 0, 16, 20)
        body = b''.join(self.records)
        size = 108
        frame = self.side * 2540 // 96
        header = struct.pack('<II4i4iIIIIHHIIIiiiiIIIii', 1, size, 0, 0, self.side - 1,
                             self.side - 1, 0, 0, frame, frame, 0x464D4520, 0x10000,
                             size + len(body), len(self.records) + 1, 16, 0, 0, 0, 0, 96, 96,
                             25, 25, 0, 0, 0, 25400, 25400)
        data = header + body
        assert len(data) < 1 << 20, path
        with open(path, 'wb') as f:
            f.write(data)


def points16(points):
    return b''.join(struct.pack('<hh', x, y) for x, y in points)


def dashed_polyline(emf, count=100000):
    emf.add(38, 1, 1, 1, 0, 0x000080)  # a plain dashed pen one pixel wide
    emf.add(37, 1)
    rng = random.Random(7)
    points = [(rng.randrange(emf.side), rng.randrange(emf.side)) for _ in range(count)]
    emf.add(87, 0, 0, emf.side - 1, emf.side - 1, len(points), tail=points16(points))


def dashed_wide(emf, count=100000):
    emf.add(95, 1, 0, 0, 0, 0, 0x00010001, 3, 0, 0x000080, 0, 0)  # geometric, dashed
    emf.add(37, 1)
    rng = random.Random(9)
    points = [(rng.randrange(emf.side), rng.randrange(emf.side)) for _ in range(count)]
    emf.add(87, 0, 0, emf.side - 1, emf.side - 1, len(points), tail=points16(points))


def wide_polyline(emf):
    # A geometric pen 12 pixels wide with round ends and joins, as drawing programs export.
    emf.add(95, 1, 0, 0, 0, 0, 0x00010000, 12, 0, 0x204080, 0, 0)
    emf.add(37, 1)
    emf.add(39, 2, 0, 0x80C0E0, 0)
    emf.add(37, 2)
    rng = random.Random(11)
    for kind in (86, 87):  # polygon, then polyline
        points = [(rng.randrange(emf.side), rng.randrange(emf.side)) for _ in range(3000)]
        emf.add(kind, 0, 0, emf.side - 1, emf.side - 1, len(points), tail=points16(points))


def rle_bitmaps(emf):
    side = 8192
    palette = struct.pack('<2I', 0x000000, 0xFFFFFF)
    header = struct.pack('<IiiHHIIiiII', 40, side, side, 1, 8, 1, 0, 0, 0, 2, 0) + palette
    bits = bytes([0, 1])  # the end of the bitmap at once: the rest is the first colour
    for i in range(100):
        # StretchDIBits into one pixel: bounds, destination, source, offsets, usage, rop, size.
        fields = struct.pack('<4i6i6I2i', 0, 0, 1, 1, i % 64, i // 64, 0, 0, side, side,
                             80, len(header), 80 + len(header), len(bits), 0, 0x00CC0020, 1, 1)
        emf.add(81, *struct.unpack('<%di' % (len(fields) // 4), fields), tail=header + bits)


def clip_rectangles(emf, count=20000):
    rng = random.Random(13)
    for _ in range(count):
        x, y = rng.randrange(emf.side - 4), rng.randrange(emf.side - 4)
        emf.add(29, x, y, x + 3, y + 3)  # exclude
    emf.add(43, 0, 0, emf.side, emf.side)


def clip_region(emf, count=20000):
    for mode, offset in ((5, 0), (3, 2)):  # set a region, then take another out of it by xor
        rects = [(x + offset, y + offset, x + offset + 3, y + offset + 3)
                 for y in range(0, 1020, 7) for x in range(0, 1020, 7)][:count]
        data = struct.pack('<IIII4i', 32, 1, len(rects), 16 * len(rects), 0, 0, 1024, 1024)
        data += b''.join(struct.pack('<4i', *r) for r in rects)
        emf.add(75, len(data), mode, tail=data)
    emf.add(43, 0, 0, 1024, 1024)


def path_shapes(emf, count=40000):
    rng = random.Random(17)
    emf.add(59)  # begin a path
    for _ in range(count):
        x, y = rng.randrange(900), rng.randrange(900)
        emf.add(42, x, y, x + 120, y + 120)
    emf.add(60)  # end it
    emf.add(63, 0, 0, 1023, 1023)  # fill and outline


def polygon_corners(emf, count=240000):
    emf.add(37, -0x7FFFFFF8)  # the null pen (stock object 8)
    emf.add(37, -0x7FFFFFFC)  # the black brush (stock object 4)
    rng = random.Random(29)
    points = [(rng.randrange(emf.side), rng.randrange(emf.side)) for _ in range(count)]
    emf.add(86, 0, 0, emf.side - 1, emf.side - 1, len(points), tail=points16(points))


def path_curves(emf, count=60000):
    emf.add(37, -0x7FFFFFF8)
    emf.add(37, -0x7FFFFFFC)
    rng = random.Random(23)
    emf.add(59)
    emf.add(27, 512, 512)
    for _ in range(3):
        points = [(rng.randrange(emf.side), rng.randrange(emf.side)) for _ in range(count)]
        emf.add(88, 0, 0, emf.side - 1, emf.side - 1, len(points), tail=points16(points))
    emf.add(60)
    emf.add(62, 0, 0, emf.side - 1, emf.side - 1)  # fill


def pattern_brushes(emf):
    for index, colour in ((1, 0x0000FF), (2, 0x00FF00)):
        palette = struct.pack('<2I', colour, 0xFFFFFF)
        header = struct.pack('<IiiHHIIiiII', 40, 1024, 1024, 1, 8, 1, 0, 0, 0, 2, 0) + palette
        bits = bytes([0, 1])
        # A pattern brush of a DIB: slot, usage, offsets and sizes of the header and the rows.
        emf.add(94, index, 0, 32, len(header), 32 + len(header), len(bits), tail=header + bits)
    for i in range(2000):
        emf.add(37, 1 + i % 2)
        emf.add(43, i % 1000, 0, i % 1000 + 10, 10)


def bitmap_header(side, bits, compression, colours):
    return struct.pack('<IiiHHIIiiII', 40, side, side, 1, bits, compression, 0, 0, 0, colours, 0)


def stretch_dib(emf, dib, bits, dest, source):
    # StretchDIBits: bounds, destination corner, source, offsets and sizes, usage, rop, size.
    fields = struct.pack('<4i6i6I2i', 0, 0, 1, 1, dest[0], dest[1], *source, 80, len(dib),
                         80 + len(dib), len(bits), 0, 0x00CC0020, dest[2], dest[3])
    emf.add(81, *struct.unpack('<%di' % (len(fields) // 4), fields), tail=dib + bits)


def alpha_blend(emf, dib, bits, dest, source):
    # AlphaBlend: bounds, destination, blend (constant alpha 255), source corner, its transform,
    # background, usage, offsets and sizes of the DIB, source size.
    fields = struct.pack('<4i4iIii6fIIIIIIii', 0, 0, 1, 1, *dest, 0x00FF0000, source[0],
                         source[1], 1, 0, 0, 1, 0, 0, 0, 0, 108, len(dib), 108 + len(dib),
                         len(bits), source[2], source[3])
    emf.add(114, *struct.unpack('<%di' % (len(fields) // 4), fields), tail=dib + bits)


def rle_dib():
    return bitmap_header(8192, 8, 1, 2) + struct.pack('<2I', 0x0000FF, 0xFFFFFF), bytes([0, 1])


def declared_bitmap(emf):
    stretch_dib(emf, bitmap_header(8192, 32, 0, 0), b'\xff' * 16, (0, 0, emf.side, emf.side),
                (0, 0, 8192, 8192))


def rle_alpha(emf):
    dib, bits = rle_dib()
    alpha_blend(emf, dib, bits, (0, 0, emf.side, emf.side), (0, 0, 8192, 8192))
    alpha_blend(emf, dib, bits, (emf.side, emf.side, -emf.side, -emf.side), (0, 0, 8192, 8192))


def rle_mirrored(emf):
    dib, bits = rle_dib()
    stretch_dib(emf, dib, bits, (emf.side, emf.side, -emf.side, -emf.side), (0, 0, 8192, 8192))


def wmf_brushes(path, count=70000, slots=65535):
    def record(function, *words):
        return struct.pack('<IH%dh' % len(words), 3 + len(words), function, *words)
    body = b''.join(record(0x02FC, 0, 0xFF, 0, 0) for _ in range(count))
    body += record(0x012D, 0) + record(0x041B, 1200, 1200, 300, 300) + record(0)
    header = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(body)) // 2, slots, 0, 0)
    place = struct.pack('<IHhhhhHI', 0x9AC6CDD7, 0, 0, 0, 1500, 1500, 1440, 0)
    checksum = 0
    for i in range(10):
        checksum ^= struct.unpack_from('<H', place, 2 * i)[0]
    with open(path, 'wb') as f:
        f.write(place + struct.pack('<H', checksum) + header + body)


def every_cost(emf, scale=1):
    rle_bitmaps(emf)
    clip_rectangles(emf, 6000 // scale)
    emf.add(75, 0, 5)  # back to no clip
    dashed_polyline(emf, 30000 // scale)
    path_shapes(emf, 15000 // scale)
    wide_polyline(emf)


folder = sys.argv[1]
corpus = sys.argv[2:] == ['--corpus']
os.makedirs(folder, exist_ok=True)
# Each file's maker, picture side, and the size of what it repeats for the corpus.
for make, side, small in ((dashed_polyline, 1024, 20000), (dashed_wide, 4096, 20000),
                          (wide_polyline, 1024, None), (rle_bitmaps, 64, None),
                          (clip_rectangles, 1024, 3000), (clip_region, 1024, 2000),
                          (path_shapes, 1024, 20000), (polygon_corners, 1024, 20000),
                          (path_curves, 1024, 10000), (pattern_brushes, 1024, None),
                          (declared_bitmap, 4096, None), (rle_alpha, 4096, None),
                          (rle_mirrored, 4096, None), (every_cost, 1024, 3)):
    emf = Emf(side)
    if corpus and small is not None:
        make(emf, small)
    else:
        make(emf)
    emf.write(os.path.join(folder, make.__name__ + '.emf'))
if corpus:
    wmf_brushes(os.path.join(folder, 'wmf_brushes.wmf'), 3000, 2000)
else:
    wmf_brushes(os.path.join(folder, 'wmf_brushes.wmf'))
