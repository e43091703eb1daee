#!/usr/bin/env python3
"""rasterdump's grid import of a window larger than the memory the process may take: refused
with a message and exit 1, never an abort (a 16384 x 16384 grid needs 1 GiB; the address space
is held to 768 MiB). Not run under the sanitizers, whose shadow memory no address-space limit
leaves room for.

usage: rasterdump_memory_refusal.py RASTERDUMP"""
import os
import resource
import struct
import subprocess
import sys
import tempfile


def float_grid_tiff(path):
    """A 2 x 2 grid of 32-bit floats in one uncompressed strip, little-endian."""
    entries = [(256, 3, 1, 2), (257, 3, 1, 2), (258, 3, 1, 32), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 1), (278, 3, 1, 2), (279, 4, 1, 16), (339, 3, 1, 3)]
    pixels = struct.pack("<4f", 1.5, 2.5, 3.5, 4.5)
    directory = struct.pack("<H", len(entries)) + b"".join(
        struct.pack("<HHII", *e) for e in entries) + struct.pack("<I", 0)
    with open(path, "wb") as fh:
        fh.write(b"II*\0" + struct.pack("<I", 8 + len(pixels)) + pixels + directory)


def limited():
    limit = 768 << 20
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as folder:
        grid = os.path.join(folder, "grid.tif")
        float_grid_tiff(grid)
        done = subprocess.run([sys.argv[1], grid, "--values"], capture_output=True)
        if done.returncode != 0 or done.stdout.split()[3:5] != [b"1.5", b"2.5"]:
            print("FAIL the grid itself is not read:", done.returncode, done.stdout[:80])
            return 1
        done = subprocess.run([sys.argv[1], grid, "--values", "--window", "0", "-2", "2", "0",
                               "--size", "16384", "16384"], capture_output=True,
                              preexec_fn=limited)
        message = done.stderr.decode(errors="replace").strip()
        if done.returncode != 1 or "does not fit in memory" not in message:
            print("FAIL a grid past the memory limit: exit %d, %r" % (done.returncode, message))
            return 1
        print("refused:", message)
    return 0


if __name__ == "__main__":
    sys.exit(main())
