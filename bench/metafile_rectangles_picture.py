"""Writes PATH: an enhanced metafile of 300,000 rectangle records on a 4096 x 4096 picture at
96 dpi (the metafile pixel cap), so that the player draws as many as a recording holds and skips
and counts the rest. Rectangles of 1 to LARGEST pixels a side (300 unless given), scattered with
a fixed seed, under a pen and a solid brush that change every 500 records.
Usage: metafile_rectangles_picture.py PATH [LARGEST]."""
import random, struct, sys

path = sys.argv[1]
largest = int(sys.argv[2]) if len(sys.argv) > 2 else 300
side = 4096
count = 300000
rng = random.Random(98)
records = []

def record(kind, *words):
    records.append(struct.pack('<II', kind, 8 + 4 * len(words)) +
                   struct.pack('<%di' % len(words), *words))

for i in range(count):
    if i % 500 == 0:
        colour = rng.randrange(1 << 24)
        # A pen (slot 1) and a solid brush (slot 2), made anew and selected.
        record(40, 1)
        record(40, 2)
        record(38, 1, 0, 1 + rng.randrange(3), 0, colour ^ 0xFFFFFF)
        record(39, 2, 0, colour, 0)
        record(37, 1)
        record(37, 2)
    w = rng.randrange(1, largest + 1)
    h = rng.randrange(1, largest + 1)
    x = rng.randrange(0, side - w)
    y = rng.randrange(0, side - h)
    record(43, x, y, x + w, y + h)
record(14, 0, 16, 20)
body = b''.join(records)
header_size = 108
frame = side * 2540 // 96
header = struct.pack('<II4i4iIIIIHHIIIiiiiIIIii', 1, header_size, 0, 0, side - 1, side - 1,
                     0, 0, frame, frame, 0x464D4520, 0x10000, header_size + len(body),
                     len(records) + 1, 3, 0, 0, 0, 0, 9600, 9600, 2540, 2540, 0, 0, 0,
                     2540000, 2540000)
assert len(header) == header_size
with open(path, 'wb') as f:
    f.write(header + body)
