"""Writes PATH: an 8192 x 8192 (64 Mi pixels, the picture cap) interlaced 16-bit RGB PNG whose
rows repeat a few patterns, so that the file stays small and the decoder does the whole work.
Usage: png_cap_picture.py PATH."""
import struct, zlib, sys
W = H = 8192
path = sys.argv[1]
bpp = 6
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
passes = [(0,0,8,8),(4,0,8,8),(0,4,4,8),(2,0,4,4),(0,2,2,4),(1,0,2,2),(0,1,1,2)]
comp = zlib.compressobj(1)
out = []
# A few distinct rows so the picture is not flat.
import array
for (x0, y0, dx, dy) in passes:
    pw = (W - x0 + dx - 1) // dx
    ph = (H - y0 + dy - 1) // dy
    if pw == 0 or ph == 0: continue
    rows = []
    for k in range(4):
        r = bytearray(pw * bpp)
        for i in range(0, pw * bpp, 2):
            r[i] = (i * 7 + k * 40) & 0xFF
        rows.append(b'\0' + bytes(r))
    for y in range(ph):
        out.append(comp.compress(rows[y & 3]))
out.append(comp.flush())
data = b''.join(out)
with open(path, 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n')
    f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 16, 2, 0, 0, 1)))
    for i in range(0, len(data), 1 << 20):
        f.write(chunk(b'IDAT', data[i:i + (1 << 20)]))
    f.write(chunk(b'IEND', b''))
