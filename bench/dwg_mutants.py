#!/usr/bin/env python3
"""Mutants of drawings: byte flips, extreme 16- and 32-bit words, and cuts, at positions spread
over the whole file (a fixed seed), written into FOLDER as NAME_KIND_POSITION.dwg.
dwg_mutants_bench.sh runs them through layerdump.

Usage: dwg_mutants.py FOLDER COUNT DRAWING...
"""
import os
import random
import sys


def mutants(data, count, rng):
    size = len(data)
    for _ in range(count):
        at = rng.randrange(size)
        kind = rng.choice(['flip', 'flip', 'word', 'long', 'cut'])
        b = bytearray(data)
        if kind == 'flip':
            b[at] ^= 1 << rng.randrange(8)
        elif kind == 'word':
            b[at:at + 2] = rng.choice([b'\xff\xff', b'\x00\x00', b'\x00\x80', b'\xff\x7f'])
        elif kind == 'long':
            b[at:at + 4] = rng.choice([b'\xff\xff\xff\xff', b'\x00\x00\x00\x80', b'\xff\xff\xff\x7f'])
        else:
            b = b[:at]
        yield kind, at, bytes(b[:size])


def main():
    folder, count, drawings = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(84)
    for path in drawings:
        data = open(path, 'rb').read()
        name = os.path.splitext(os.path.basename(path))[0]
        for kind, at, b in mutants(data, count, rng):
            with open(os.path.join(folder, f'{name}_{kind}_{at}.dwg'), 'wb') as f:
                f.write(b)


if __name__ == '__main__':
    main()
