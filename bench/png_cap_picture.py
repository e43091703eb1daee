"""Writes PATH: an 8192 x 8192 (64 Mi pixels, the picture cap) PNG whose rows repeat a few
patterns, so that the file stays small and the decoder does the whole work. KIND chooses it:
rgb16-interlaced (the default) 16-bit RGB, interlaced; rgba-interlaced-partial 8-bit RGBA,
interlaced, alpha of every value; rgba-half-alpha 8-bit RGBA, plain, alpha 128 throughout.
Usage: png_cap_picture.py PATH [KIND]."""
import struct, zlib, sys
W = H = 8192
path = sys.argv[1]
kind = sys.argv[2] if len(sys.argv) > 2 else 'rgb16-interlaced'
depth, colour_type, interlaced, bpp = {
    'rgb16-interlaced': (16, 2, 1, 6),
    'rgba-interlaced-partial': (8, 6, 1, 4),
    'rgba-half-alpha': (8, 6, 0, 4),
}[kind]
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
passes = [(0,0,8,8),(4,0,8,8),(0,4,4,8),(2,0,4,4),(0,2,2,4),(1,0,2,2),(0,1,1,2)]
if not interlaced:
    passes = [(0,0,1,1)]
comp = zlib.compressobj(1)
out = []
def row(pw, k):
    r = bytearray(pw * bpp)
    if depth == 16:
        for i in range(0, pw * bpp, 2):
            r[i] = (i * 7 + k * 40) & 0xFF
    else:
        for x in range(pw):
            for c in range(3):
                r[x * 4 + c] = (x * 7 + c * 50 + k * 40) & 0xFF
            r[x * 4 + 3] = 128 if kind == 'rgba-half-alpha' else (x * 13 + k * 60) & 0xFF
    return b'\0' + bytes(r)
# A few distinct rows so the picture is not flat.
for (x0, y0, dx, dy) in passes:
    pw = (W - x0 + dx - 1) // dx
    ph = (H - y0 + dy - 1) // dy
    if pw == 0 or ph == 0: continue
    rows = [row(pw, k) for k in range(4)]
    for y in range(ph):
        out.append(comp.compress(rows[y & 3]))
out.append(comp.flush())
data = b''.join(out)
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n')
    f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, depth, colour_type, 0, 0, interlaced)))
    for i in range(0, len(data), 1 << 20):
        f.write(chunk(b'IDAT', data[i:i + (1 << 20)]))
    f.write(chunk(b'IEND', b''))
