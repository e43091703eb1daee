#!/usr/bin/env python3
"""Hostile TIFF files under 1 MB, written into the folder given: pages declaring huge sizes,
many tiny strips, sparse strips, LZW, Deflate and PackBits strips at their largest expansion,
tiles (one larger than its page), BigTIFF, one-bit pages of thousands of samples a pixel,
separate planes, JPEG and fax strips. Each is what a reader must answer within its time and
memory bounds, by a picture or a refusal; tiff_hostile_bench.sh times them.

Usage: tiff_hostile_files.py FOLDER
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

LIMIT = 1000000


def lzw_bytes(codes):
    out, acc, bits, next_code, width = bytearray(), 0, 0, 258, 9
    first = True
    for c in codes:
        acc = (acc << width) | c
        bits += width
        while bits >= 8:
            bits -= 8
            out.append((acc >> bits) & 0xFF)
        acc &= (1 << bits) - 1
        if c == 256:
            next_code, width, first = 258, 9, True
            continue
        if c == 257:
            break
        if first:
            first = False
        else:
            next_code += 1
        if next_code + 1 >= 512 and width == 9:
            width = 10
        elif next_code + 1 >= 1024 and width == 10:
            width = 11
        elif next_code + 1 >= 2048 and width == 11:
            width = 12
    if bits:
        out.append((acc << (8 - bits)) & 0xFF)
    return bytes(out)


def lzw_bomb(budget):
    """As many zero bytes as LZW codes within `budget` bytes can give."""
    # Strings of 1 + 2 + ... + n zeros, n up to ~3835 before the table fills.
    codes = [256]
    next_code = 258
    run = 0  # length of the string the previous code stood for
    while True:
        if next_code >= 4093:
            codes.append(256)
            next_code, run = 258, 0
        if run == 0:
            codes.append(0)
            run = 1
        else:
            # The code just added to the table is "previous string + its first byte": run + 1
            # zeros, written as the code being defined (KwKwK).
            codes.append(next_code)
            next_code += 1
            run += 1
        if len(codes) * 12 // 8 > budget:
            break
    codes.append(257)
    data = lzw_bytes(codes)
    return data


def packbits_bomb(budget):
    return bytes([0x81, 0]) * (budget // 2)  # each pair: 128 zeros


def deflate_bomb(decoded):
    z = zlib.compressobj(9)
    out = bytearray()
    block = bytes(1 << 20)
    left = decoded
    while left > 0:
        n = min(left, len(block))
        out += z.compress(block[:n])
        left -= n
    out += z.flush()
    return bytes(out)


class Tiff:
    """One page, classic or BigTIFF, little-endian; `data` blobs are placed after the
    directory and entries may point at them by name."""

    def __init__(self, big=False):
        self.big = big
        self.entries = []
        self.blobs = []

    def add(self, tag, typ, values):
        self.entries.append((tag, typ, values))

    def blob(self, data):
        self.blobs.append(data)
        return len(self.blobs) - 1

    def bytes(self):
        big = self.big
        head = 16 if big else 8
        count_size, entry_size, next_size = (8, 20, 8) if big else (2, 12, 4)
        inline = 8 if big else 4
        n = len(self.entries)
        ifd_at = head
        after = ifd_at + count_size + entry_size * n + next_size
        sizes = {1: 1, 2: 1, 3: 2, 4: 4, 16: 8, 7: 1}
        fmt = {1: 'B', 2: 'B', 3: 'H', 4: 'I', 16: 'Q', 7: 'B'}
        # Out-of-line values, then blobs.
        extra = bytearray()
        placed = []
        for tag, typ, values in sorted(self.entries):
            raw = bytes(sizes[typ] * len(values))
            if len(raw) > inline:
                placed.append(after + len(extra))
                extra += raw
                if len(extra) % 2:
                    extra += b'\0'
            else:
                placed.append(None)
        blob_at = []
        pos = after + len(extra)
        for b in self.blobs:
            blob_at.append(pos)
            pos += len(b)
        out = bytearray(b'II' + (struct.pack('<HHHQ', 43, 8, 0, ifd_at) if big
                                  else struct.pack('<HI', 42, ifd_at)))
        out += struct.pack('<Q' if big else '<H', n)
        for (tag, typ, values), at in zip(sorted(self.entries), placed):
            values = [blob_at[v[1]] if isinstance(v, tuple) else v for v in values]
            raw = b''.join(struct.pack('<' + fmt[typ], v) for v in values)
            out += struct.pack('<HH', tag, typ) + struct.pack('<Q' if big else '<I', len(values))
            if at is None:
                out += raw.ljust(inline, b'\0')
            else:
                out += struct.pack('<Q' if big else '<I', at)
        out += bytes(next_size)
        # Out-of-line values may name blobs too.
        fixed = bytearray()
        for (tag, typ, values), at in zip(sorted(self.entries), placed):
            if at is None:
                continue
            values = [blob_at[v[1]] if isinstance(v, tuple) else v for v in values]
            raw = b''.join(struct.pack('<' + fmt[typ], v) for v in values)
            fixed += raw
            if len(fixed) % 2:
                fixed += b'\0'
        out += fixed
        for b in self.blobs:
            out += b
        return bytes(out)


def page(width, height, samples=1, bits=8, photometric=1, compression=1, rows=None,
         strips=None, counts=None, big=False, planar=1, extra=()):
    """A page whose strips are (offset, count) pairs; an offset may name a blob."""
    t = Tiff(big)
    off_type = 16 if big else 4
    t.add(256, 4, [width])
    t.add(257, 4, [height])
    t.add(258, 3, [bits] * samples)
    t.add(259, 3, [compression])
    t.add(262, 3, [photometric])
    t.add(277, 3, [samples])
    t.add(278, 4, [rows or height])
    t.add(284, 3, [planar])
    for e in extra:
        t.add(*e)
    return t, off_type


def strips_of(t, off_type, pairs, offsets_tag=273, counts_tag=279):
    t.add(offsets_tag, off_type, [p[0] for p in pairs])
    t.add(counts_tag, off_type, [p[1] for p in pairs])


def shared_strip(width, height, rows, data, **kw):
    """Every strip of the page points at the same blob."""
    t, ot = page(width, height, rows=rows, **kw)
    b = t.blob(data)
    n = (height + rows - 1) // rows * (3 if kw.get('planar') == 2 else 1)
    strips_of(t, ot, [((0, b), len(data))] * n)
    return t


def jpeg_strip(width, rows):
    with tempfile.TemporaryDirectory() as d:
        ppm = os.path.join(d, 's.ppm')
        with open(ppm, 'wb') as f:
            f.write(b'P6\n%d %d\n255\n' % (width, rows))
            f.write(bytes((x * 7 + y * 3) % 256 for y in range(rows) for x in range(3 * width)))
        return subprocess.run(['cjpeg', '-quality', '50', '-sample', '1x1', ppm], check=True,
                              capture_output=True).stdout


def fax_white_rows(rows):
    # Group 4: every row coded "vertical 0" against the white row above, one bit each, then EOFB.
    bits = '1' * rows + '000000000001' * 2
    bits += '0' * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def files():
    out = {}
    rgb = dict(samples=3, photometric=2)
    # Declared sizes no data backs.
    for name, w, h, big in [('huge_sparse_rgb', 65535, 65535, False),
                            ('million_sparse_bigtiff', 1000000, 1000000, True)]:
        t, ot = page(w, h, big=big, **rgb)
        strips_of(t, ot, [(0, 0)])
        out[name] = t
    t, ot = page(8192, 8192, **rgb)
    strips_of(t, ot, [(0, 0)])
    out['sparse_rgb_8192'] = t
    t, ot = page(65535, 65535, rows=64, **rgb)
    strips_of(t, ot, [(0, 0)] * 1024)
    out['huge_sparse_rgb_many_strips'] = t
    # Many tiny strips sharing their bytes.
    lz = lzw_bomb(40)
    out['many_tiny_lzw_strips'] = shared_strip(1000, 60000, 1, lz, compression=5, **rgb)
    out['many_tiny_lzw_strips_huge'] = shared_strip(20000, 100000, 1, lz, compression=5, **rgb)
    # Codings at their largest expansion.
    bomb = lzw_bomb(LIMIT - 40000)
    out['lzw_bomb_rgba'] = shared_strip(8192, 8192, 8192, bomb, compression=5, samples=4,
                                        photometric=2, extra=[(338, 3, [2])])
    out['lzw_bomb_grey_huge'] = shared_strip(60000, 60000, 60000, bomb, compression=5)
    out['lzw_bomb_planar'] = shared_strip(8192, 8192, 8192, bomb, compression=5, planar=2, **rgb)
    out['lzw_bomb_predictor'] = shared_strip(8192, 8192, 8192, bomb, compression=5,
                                             extra=[(317, 3, [2])], **rgb)
    deflate = deflate_bomb(256 << 20)
    out['deflate_bomb_rgba'] = shared_strip(8192, 8192, 8192, deflate, compression=8, samples=4,
                                            photometric=2, extra=[(338, 3, [2])])
    out['deflate_bomb_rgb_many_strips'] = shared_strip(8192, 8192, 16, deflate_bomb(8192 * 16 * 3),
                                                       compression=8, **rgb)
    out['deflate_bomb_huge'] = shared_strip(10980, 10980, 10980, deflate, compression=8,
                                            **rgb)
    pb = packbits_bomb(LIMIT - 40000)
    out['packbits_bomb_grey'] = shared_strip(8192, 8192, 8192, pb, compression=32773)
    out['packbits_bomb_huge'] = shared_strip(60000, 60000, 60000, pb, compression=32773, **rgb)
    # Tiles: many sharing one Deflate blob, and one tile larger than its page.
    tile = deflate_bomb(512 * 512 * 3)
    t, ot = page(8192, 8192, compression=8, extra=[(322, 4, [512]), (323, 4, [512])], **rgb)
    b = t.blob(tile)
    strips_of(t, ot, [((0, b), len(tile))] * 256, 324, 325)
    out['deflate_tiles_8192'] = t
    t, ot = page(3, 3, compression=8, extra=[(322, 4, [65536]), (323, 4, [65536])], **rgb)
    b = t.blob(deflate)
    strips_of(t, ot, [((0, b), len(deflate))], 324, 325)
    out['tile_larger_than_page'] = t
    t, ot = page(200000, 200000, big=True, extra=[(322, 4, [65536]), (323, 4, [65536])], **rgb)
    strips_of(t, ot, [(0, 0)] * 16, 324, 325)
    out['bigtiff_sparse_tiles'] = t
    # One bit a sample, thousands of samples a pixel.
    out['one_bit_many_samples_lzw'] = shared_strip(12048, 65520, 65520, bomb, compression=5,
                                                   samples=14641, bits=1, photometric=3)
    out['one_bit_many_samples_small'] = shared_strip(64, 64, 64, bomb, compression=5,
                                                     samples=14641, bits=1, photometric=3)
    out['one_bit_many_samples_plain'] = shared_strip(2000, 2000, 2000, bytes(4096),
                                                     samples=14641, bits=1, photometric=3)
    # Separate planes of 16-bit samples, sparse.
    t, ot = page(30000, 30000, bits=16, planar=2, rows=30000, **rgb)
    strips_of(t, ot, [(0, 0)] * 3)
    out['planar_sparse_16bit'] = t
    # JPEG strips: one small JPEG for every strip of a large page.
    j = jpeg_strip(8192, 8)
    out['jpeg_shared_strips'] = shared_strip(8192, 8192, 8, j, compression=7, **rgb)
    out['jpeg_shared_strips_huge'] = shared_strip(8192, 65528, 8, j, compression=7, **rgb)
    # Fax: white rows at one bit each.
    g4 = fax_white_rows(8192)
    out['fax_white_8192'] = shared_strip(8192, 8192, 8192, g4, compression=4, photometric=0,
                                         bits=1)
    out['fax_white_huge'] = shared_strip(60000, 60000, 60000, fax_white_rows(60000),
                                         compression=4, photometric=0, bits=1)
    return out


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, t in files().items():
        data = t.bytes()
        assert len(data) < LIMIT, (name, len(data))
        with open(os.path.join(folder, name + '.tif'), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
