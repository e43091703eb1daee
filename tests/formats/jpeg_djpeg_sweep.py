#!/usr/bin/env python3
"""rasterdump against djpeg on JPEG pictures made here, seeded, and on hostile copies of them.

usage: jpeg_djpeg_sweep.py RASTERDUMP [CASES [SEED ...]]
(each SEED runs cases 0 .. CASES-1, SEED:N case N alone, and "random" (the default) is a fresh
seed, printed; ctest runs one round of the classes for each of a few fresh seeds and the cases
that once failed; exit 77 when cjpeg or djpeg is missing)

Pictures come from cjpeg in every coding the decoder reads (baseline, extended, progressive with
its own and with written scan scripts, optimised tables, restart intervals in rows and in MCUs,
every sampling it lays out, grey, red-green-blue with an Adobe marker, qualities 1-100, sizes
from 1 x 1 to thousands of pixels and off the MCU grid, EXIF orientation, which neither decoder applies), from
encode_baseline for four components (ink amounts and YCCK, with and without an Adobe marker),
and in the codings it refuses (arithmetic coding, 12-bit samples, samplings it has no layout
for). Decoded pictures, at full size and reduced by 2, 4 and 8 and through the raster layer,
are held to djpeg (subsampled chroma interpolated, as ours) sample for sample.
Refused pictures must be refused with their result code.
Hostile copies (cut, bytes flipped, markers put in or taken out, sizes no data can back,
zero-length segments, missing tables, a height given by a DNL marker) must end in a picture or
a clear refusal within a few seconds and a bounded amount of memory; where djpeg decodes one
without a warning, our picture must agree with its picture, wholly where we decode it cleanly
too and above the first row we report damage in otherwise; where djpeg warns of damage we must
report it too.
"""
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import refuse_cases_beyond, seed_given, sweep_cases, sweep_seed  # noqa: E402

TIME_LIMIT = 20.0  # seconds for one decoding (the sanitized build is slow)
MEMORY_LIMIT_KB = 1536 * 1024  # peak resident memory of one decoding, sanitizer shadow included

SUPPORTED_SAMPLINGS = ["1x1", "2x1", "1x2", "2x2"]
# Samplings djpeg decodes but the decoder has no layout for: refused with code 14.
UNLAID_SAMPLINGS = ["4x1", "1x4", "3x1", "1x3", "4x2", "2x4", "3x2", "4x4", "2x2,1x2,1x1",
                    "2x2,2x1,1x1", "2x1,1x2,1x1", "1x1,2x1,1x1", "2x2,1x1,2x2"]
SPECIAL_SIZES = [(1, 1), (1, 23), (29, 1), (17, 9), (8, 8), (16, 16), (15, 17), (9, 31), (2, 2),
                 (33, 7), (64, 1), (1, 64), (7, 16)]


def run(argv, out_path=None, limit=TIME_LIMIT):
    """Runs argv; returns (exit code or -signal, stderr text, seconds, peak memory in KiB)."""
    out = open(out_path, "wb") if out_path else subprocess.DEVNULL
    err = tempfile.TemporaryFile()
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdout=out, stderr=err)
    timer = threading.Timer(limit, lambda: proc.send_signal(signal.SIGKILL))
    timer.start()
    _, status, usage = os.wait4(proc.pid, 0)
    timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    seconds = time.monotonic() - start
    if out_path:
        out.close()
    err.seek(0)
    text = err.read().decode("utf-8", "replace")
    err.close()
    return proc.returncode, text, seconds, usage.ru_maxrss


def read_pnm(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    kind, w, h = fields[0], int(fields[1]), int(fields[2])
    channels = 3 if kind == b"P6" else 1
    pixels = np.frombuffer(data, np.uint8, w * h * channels, at).reshape(h, w, channels)
    return np.repeat(pixels, 3, 2) if channels == 1 else pixels


def picture(rng, w, h):
    """A PPM with smooth areas, hard colour edges and noise in random proportions."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float64)
    img = np.zeros((h, w, 3))
    for c in range(3):
        fx, fy, ph = rng.uniform(0, 0.3), rng.uniform(0, 0.3), rng.uniform(0, 6.3)
        img[:, :, c] = 128 + 100 * np.sin(fx * x + fy * y + ph)
    for _ in range(rng.randint(0, 6)):  # solid rectangles: hard edges in every channel
        x0, y0 = rng.randrange(w), rng.randrange(h)
        img[y0:y0 + rng.randint(1, 40), x0:x0 + rng.randint(1, 40)] = [rng.choice([0, 255, rng.randrange(256)]) for _ in range(3)]
    noise = rng.choice([0, 0, 4, 30, 128])
    if noise:
        img += np.random.default_rng(rng.randrange(1 << 30)).normal(0, noise, img.shape)
    img = np.clip(img, 0, 255).astype(np.uint8)
    return b"P6\n%d %d\n255\n" % (w, h) + img.tobytes()


def random_size(rng):
    if rng.random() < 0.3:
        return rng.choice(SPECIAL_SIZES)
    r = rng.random()
    if r < 0.02:  # thousands of pixels across and down
        return rng.randint(1000, 3200), rng.randint(1000, 2400)
    big = r < 0.07
    return rng.randint(1, 900 if big else 150), rng.randint(1, 700 if big else 120)


def progressive_script(rng, components):
    """A valid scan script: DC first (interleaved or per component, maybe with successive
    approximation), then AC bands per component, then the refinements."""
    al_dc = rng.choice([0, 0, 1, 2])
    lines = []
    if rng.random() < 0.5 or components == 1:
        lines.append("%s: 0 0 0 %d;" % (",".join(str(c) for c in range(components)), al_dc))
    else:
        lines += ["%d: 0 0 0 %d;" % (c, al_dc) for c in range(components)]
    refinements = []
    for c in range(components):
        al = rng.choice([0, 0, 1, 2])
        k = 1
        while k <= 63:
            end = min(63, k + rng.randint(0, 62))
            lines.append("%d: %d %d 0 %d;" % (c, k, end, al))
            for a in range(al, 0, -1):
                refinements.append("%d: %d %d %d %d;" % (c, k, end, a, a - 1))
            k = end + 1
    dc = ["%s: 0 0 %d %d;" % (",".join(str(c) for c in range(components)), a, a - 1)
          for a in range(al_dc, 0, -1)]
    return " ".join(lines + dc + refinements)


def encode_baseline(planes, samplings, quant, ids, head=b""):
    """A baseline JPEG of any number of components, made here (cjpeg writes no four-component
    pictures): `planes` hold each component at its own sampled size, `samplings` its (H, V),
    `quant` one table of 64 values in zig-zag order for every component, `head` segments put
    after SOI. Huffman codes are 4 bits for DC categories and 8 bits for AC symbols, in the order
    of the symbols."""
    hmax, vmax = max(h for h, _ in samplings), max(v for _, v in samplings)
    # The first component is at the picture's own size.
    width = planes[0].shape[1] * hmax // samplings[0][0]
    height = planes[0].shape[0] * vmax // samplings[0][1]
    mcus_x, mcus_y = -(-width // (8 * hmax)), -(-height // (8 * vmax))
    n = np.arange(8)
    dct = np.sqrt(2 / 8) * np.cos((2 * n[None, :] + 1) * n[:, None] * np.pi / 16)
    dct[0] /= np.sqrt(2)
    zigzag = sorted(((y, x) for y in range(8) for x in range(8)),
                    key=lambda p: (p[0] + p[1], p[0] if (p[0] + p[1]) % 2 else p[1]))
    q = np.zeros((8, 8))
    for k, (y, x) in enumerate(zigzag):
        q[y, x] = quant[k]
    ac_symbols = [0x00, 0xF0] + [r << 4 | s for r in range(16) for s in range(1, 11)]
    ac_code = {sym: i for i, sym in enumerate(ac_symbols)}
    bits = []

    def put(value, length):
        bits.append(format(value, "0%db" % length) if length else "")

    def category(v):
        return int(abs(v)).bit_length()

    def put_value(v):
        c = category(v)
        put(v if v >= 0 else v + (1 << c) - 1, c)

    padded = []
    for p, (h, v) in zip(planes, samplings):
        full = np.zeros((mcus_y * v * 8, mcus_x * h * 8))
        full[:p.shape[0], :p.shape[1]] = p
        full[p.shape[0]:, :] = full[p.shape[0] - 1:p.shape[0], :]  # edge rows repeated
        full[:, p.shape[1]:] = full[:, p.shape[1] - 1:p.shape[1]]
        padded.append(full)
    previous = [0] * len(planes)
    for my in range(mcus_y):
        for mx in range(mcus_x):
            for c, (full, (h, v)) in enumerate(zip(padded, samplings)):
                for by in range(v):
                    for bx in range(h):
                        y0, x0 = (my * v + by) * 8, (mx * h + bx) * 8
                        coef = np.rint(dct @ (full[y0:y0 + 8, x0:x0 + 8] - 128) @ dct.T / q).astype(int)
                        zz = [coef[y, x] for y, x in zigzag]
                        diff = zz[0] - previous[c]
                        previous[c] = zz[0]
                        put(category(diff), 4)
                        put_value(diff)
                        run = 0
                        for k in range(1, 64):
                            if zz[k] == 0:
                                run += 1
                                continue
                            while run > 15:
                                put(ac_code[0xF0], 8)
                                run -= 16
                            put(ac_code[run << 4 | category(zz[k])], 8)
                            put_value(zz[k])
                            run = 0
                        if run:
                            put(ac_code[0x00], 8)
    stream = "".join(bits)
    stream += "1" * (-len(stream) % 8)
    data = bytearray()
    for i in range(0, len(stream), 8):
        data.append(int(stream[i:i + 8], 2))
        if data[-1] == 0xFF:
            data.append(0)

    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xff\xd8" + head
    out += segment(0xDB, bytes([0]) + bytes(quant))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, len(planes)) +
                   b"".join(bytes([i, h << 4 | v, 0]) for i, (h, v) in zip(ids, samplings)))
    out += segment(0xC4, bytes([0x00]) + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12)) +
                   bytes([0x10]) + bytes([0] * 7 + [len(ac_symbols)] + [0] * 8) + bytes(ac_symbols))
    out += segment(0xDA, bytes([len(planes)]) + b"".join(bytes([i, 0]) for i in ids) + bytes([0, 63, 0]))
    return out + bytes(data) + b"\xff\xd9"


def adobe_marker(transform):
    return b"\xff\xee\x00\x0eAdobe\x00\x64\x00\x00\x00\x00" + bytes([transform])


def segments(data):
    """(marker, start, end) of the header segments up to the first scan's data, and of the scan
    headers after it; the entropy-coded data is skipped."""
    out, at = [], 2
    while at + 4 <= len(data):
        if data[at] != 0xFF:
            at += 1
            continue
        marker = data[at + 1]
        if marker in (0xFF, 0x00) or 0xD0 <= marker <= 0xD7:
            at += 1 if marker == 0xFF else 2
            continue
        if marker == 0xD9:
            out.append((marker, at, at + 2))
            break
        length = data[at + 2] << 8 | data[at + 3]
        out.append((marker, at, at + 2 + length))
        at += 2 + length
    return out


class Sweep:
    def __init__(self, rasterdump, scratch):
        self.rasterdump = rasterdump
        self.scratch = scratch
        self.counts = {}
        self.failures = []
        self.notes = {}
        self.worst_seconds = 0.0
        self.worst_memory = 0
        self.exact = [0, 0]  # pictures equal to djpeg's byte for byte, pictures compared
        self.samples = 0  # samples compared
        self.largest = 0  # the largest difference of a sample

    def count(self, name):
        self.counts[name] = self.counts.get(name, 0) + 1

    def note(self, name, case):
        self.notes.setdefault(name, []).append(case)

    def fail(self, case, text):
        self.failures.append("%s: %s" % (case, text))

    def cjpeg(self, ppm, options):
        src = os.path.join(self.scratch, "in.ppm")
        dst = os.path.join(self.scratch, "t.jpg")
        open(src, "wb").write(ppm)
        argv = ["cjpeg"] + options + ["-outfile", dst, src]
        if subprocess.run(argv, stderr=subprocess.DEVNULL).returncode != 0:
            return None
        return open(dst, "rb").read()

    def ours(self, case, path, scale):
        out = os.path.join(self.scratch, "ours.ppm")
        argv = [self.rasterdump, path] + (["--scale", str(scale)] if scale else [])
        rc, err, seconds, memory = run(argv, out)
        self.worst_seconds = max(self.worst_seconds, seconds)
        self.worst_memory = max(self.worst_memory, memory)
        if rc not in (0, 1):
            self.fail(case, "rasterdump %s exit %d: %s" % (" ".join(argv[1:]), rc, err.strip()[-300:]))
        elif seconds >= TIME_LIMIT:
            self.fail(case, "rasterdump %s took %.1f s" % (" ".join(argv[1:]), seconds))
        elif memory > MEMORY_LIMIT_KB:
            self.fail(case, "rasterdump %s peak memory %d KiB" % (" ".join(argv[1:]), memory))
        return rc, err, out

    def djpeg(self, path, scale):
        out = os.path.join(self.scratch, "ref.pnm")
        argv = ["djpeg"] + (["-scale", "1/%d" % scale] if scale > 1 else []) + ["-outfile", out, path]
        rc, err, _, _ = run(argv, limit=60)
        return rc, err, out

    def agree(self, case, ours_path, ref_path, layer=False, rows=None):
        """Ours (RGB PPM) against djpeg's picture: the same size and every sample the same (of
        the first `rows` rows when given). The raster layers write pure black as (1, 1, 1), so
        through the layer djpeg's black is taken so."""
        try:
            ours, ref = read_pnm(ours_path).astype(np.int32), read_pnm(ref_path).astype(np.int32)
        except (ValueError, IndexError) as e:
            return "unreadable picture: %s" % e
        if layer:
            ref[(ref == 0).all(axis=2)] = 1
        if ours.shape != ref.shape:
            return "size %dx%d, djpeg's %dx%d" % (ours.shape[1], ours.shape[0], ref.shape[1], ref.shape[0])
        if rows is not None:
            ours, ref = ours[:rows], ref[:rows]
            if rows == 0:
                return None  # nothing left to compare
        d = np.abs(ours - ref)
        self.exact[1] += 1
        self.samples += d.size
        self.largest = max(self.largest, int(d.max()))
        if not d.any():
            self.exact[0] += 1
            return None
        y, x, c = np.unravel_index(int(d.argmax()), d.shape)
        return "%d samples differ, the largest by %d at %d,%d channel %d (ours %d, djpeg %d)" % (
            int((d > 0).sum()), int(d.max()), x, y, c, ours[y, x, c], ref[y, x, c])

    def decodes(self, case, data, scales=(1, 2, 4, 8), layer=True):
        """A picture both decoders must read alike at every scale and through the layer."""
        path = os.path.join(self.scratch, "case.jpg")
        open(path, "wb").write(data)
        for scale in list(scales) + ([0] if layer else []):
            where = "1/%d" % scale if scale else "layer"
            rrc, rerr, ref = self.djpeg(path, max(scale, 1))
            if rrc != 0:
                self.fail(case, "djpeg %s exit %d: %s" % (where, rrc, rerr.strip()))
                continue
            rc, err, ours = self.ours(case, path, scale)
            if rc != 0:
                self.fail(case, "%s: exit %d: %s" % (where, rc, err.strip()))
                continue
            problem = self.agree(case, ours, ref, layer=scale == 0)
            if problem:
                self.fail(case, "%s: %s" % (where, problem))

    def scaled_or_refused(self, case, data, scale):
        path = os.path.join(self.scratch, "case.jpg")
        open(path, "wb").write(data)
        rrc, rerr, ref = self.djpeg(path, scale)
        rc, err, ours = self.ours(case, path, scale)
        if rc == 1 and "does not scale this picture" in err:
            return self.count("baseline: a scale refused for a frame decoded whole")
        if rrc != 0 or rc != 0:
            return self.fail(case, "1/%d: djpeg exit %d, ours exit %d: %s" % (scale, rrc, rc, err.strip()))
        problem = self.agree(case, ours, ref)
        if problem:
            self.fail(case, "1/%d: %s" % (scale, problem))

    def refused(self, case, data, codes):
        """A picture the decoder does not read: exit 1 with one of its result codes, both as a
        decoding and through the layer."""
        path = os.path.join(self.scratch, "case.jpg")
        open(path, "wb").write(data)
        rc, err, _ = self.ours(case, path, 1)
        if rc != 1 or not any("result code %d)" % c in err for c in codes):
            self.fail(case, "expected refusal with code %s, got exit %d: %s" % (codes, rc, err.strip()))
        rc, err, _ = self.ours(case, path, 0)
        if rc != 1 or not any("(code %d)" % c in err for c in codes):
            self.fail(case, "layer: expected refusal with code %s, got exit %d: %s" % (codes, rc, err.strip()))

    def hostile(self, case, data):
        """No crash, no hang, bounded memory; djpeg's picture where it decodes cleanly."""
        path = os.path.join(self.scratch, "case.jpg")
        open(path, "wb").write(data)
        if "every C4 segment taken out" in case:
            # Without Huffman tables the decoder takes its built-in tables, chrominance ones for
            # every component and the quantisation that goes with them, where djpeg takes the
            # standard luminance and chrominance tables and keeps the file's quantisation: the
            # pictures differ by design; only a crash, a hang or a memory blow-up is looked for.
            rc, _, _ = self.ours(case, path, 1)
            self.ours(case, path, 0)
            return self.count("hostile: no Huffman tables, built-in ones taken, ours exit %d" % rc)
        rrc, _, ref = self.djpeg(path, 1)
        rc, err, ours = self.ours(case, path, 1)
        # Damage we report excuses only the rows it reaches: where djpeg decodes cleanly, the
        # rows above them (the whole picture for damage outside the samples) are still djpeg's.
        written = rc in (0, 1) and os.path.getsize(ours) > 0
        reached = re.search(r"rows from (\d+) on reached by damage", err)
        rows = int(reached.group(1)) if reached else None
        problem = self.agree(case, ours, ref, rows=rows) if rrc == 0 and written else None
        lrc, _, _ = self.ours(case, path, 0)  # writes over ours' picture
        if rrc == 0 and rc == 0:
            if problem:
                self.fail(case, "djpeg decodes it cleanly, ours differs: %s" % problem)
            else:
                self.count("hostile: both decode alike")
        elif rrc == 0 and written:
            if problem:
                self.fail(case, "djpeg decodes it cleanly, ours reports damage and differs %s: %s"
                          % ("above it" if reached else "with no row reached", problem))
            elif rows == 0:
                self.note("hostile: djpeg decodes cleanly, ours reports damage from row 0", case)
            else:
                self.count("hostile: djpeg decodes cleanly, ours reports damage, %s alike"
                           % ("the rows above it" if reached else "the whole picture"))
        elif rrc == 0:
            self.note("hostile: djpeg decodes cleanly, ours refuses", case)
        elif rrc == 2 and rc == 0:
            # A damaged picture decoded without a word is a silent wrong answer.
            self.fail(case, "djpeg warns of damage, ours decodes it without a word")
        elif rrc == 2:
            self.count("hostile: djpeg warns (damage), ours exit %d" % rc)
        elif rc == 0:
            self.note("hostile: djpeg refuses, ours decodes", case)
        else:
            self.count("hostile: both refuse")
        if (rc == 0) != (lrc == 0):
            self.note("hostile: the layer and the decoder disagree on damage", case)


def options_for(rng, sampling_pool, progressive):
    options = ["-quality", str(rng.randint(1, 100))]
    grey = rng.random() < 0.2
    if grey:
        options.append("-grayscale")
    else:
        options += ["-sample", rng.choice(sampling_pool)]
        if rng.random() < 0.15:
            options.append("-rgb")  # red, green and blue untransformed, said by an Adobe marker
    if rng.random() < 0.3:
        options.append("-baseline")  # 8-bit tables even at low quality: a baseline frame
    if rng.random() < 0.4:
        options.append("-optimize")
    r = rng.random()
    if r < 0.2:
        options += ["-restart", str(rng.randint(1, 4))]
    elif r < 0.4:
        options += ["-restart", "%dB" % rng.choice([1, 2, 3, 5, 7, 16])]
    if progressive:
        options.append("-progressive")
    return options, grey


def case_baseline(sweep, rng, case):
    w, h = random_size(rng)
    options, grey = options_for(rng, SUPPORTED_SAMPLINGS, False)
    if rng.random() < 0.2 and not grey:  # one component per scan in a sequential frame
        script = os.path.join(sweep.scratch, "scans.txt")
        open(script, "w").write("0: 0 63 0 0; 1: 0 63 0 0; 2: 0 63 0 0;")
        options += ["-scans", script]
    data = sweep.cjpeg(picture(rng, w, h), options)
    case += " %dx%d %s" % (w, h, " ".join(o for o in options if "/" not in o))
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    sequential = data.find(b"\xff\xc0") >= 0 and "-scans" not in options
    sweep.decodes(case, data, (1, 2, 4, 8) if sequential else (1,))
    if not sequential:
        # A frame whose components are coded in scans of their own is decoded whole: a reduced
        # decoding is either djpeg's or refused as a scale the decoder does not apply.
        for scale in (2, 4, 8):
            sweep.scaled_or_refused(case, data, scale)


def case_progressive(sweep, rng, case):
    w, h = random_size(rng)
    options, grey = options_for(rng, SUPPORTED_SAMPLINGS, True)
    if rng.random() < 0.5:
        script = os.path.join(sweep.scratch, "scans.txt")
        text = progressive_script(rng, 1 if grey else 3)
        open(script, "w").write(text)
        options += ["-scans", script]
        case += " [%s]" % text
    data = sweep.cjpeg(picture(rng, w, h), options)
    case += " %dx%d %s" % (w, h, " ".join(o for o in options if "/" not in o))
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    sweep.decodes(case, data, (1,))


def exif_orientation(orientation):
    ifd = struct.pack(">H", 1) + struct.pack(">HHII", 0x0112, 3, 1, orientation << 16) + b"\0\0\0\0"
    tiff = b"MM\0\x2a" + struct.pack(">I", 8) + ifd
    body = b"Exif\0\0" + tiff
    return b"\xff\xe1" + struct.pack(">H", len(body) + 2) + body


def case_exif(sweep, rng, case):
    """The orientation tag is not applied: neither decoder turns the picture."""
    w, h = random_size(rng)
    options, _ = options_for(rng, SUPPORTED_SAMPLINGS, rng.random() < 0.3)
    data = sweep.cjpeg(picture(rng, w, h), options)
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    orientation = rng.randint(1, 8)
    data = data[:2] + exif_orientation(orientation) + data[2:]
    case += " orientation %d %dx%d %s" % (orientation, w, h, " ".join(options))
    sweep.decodes(case, data, (1,))


def case_ink(sweep, rng, case):
    """Four components: ink amounts (no Adobe marker, or one with transform 0) or YCCK (transform
    2), every component 1 x 1 or the first 1 x 2, 2 x 1 or 2 x 2, made by encode_baseline."""
    w, h = random_size(rng)
    r = rng.random()
    first = (1, 1) if r < 0.3 else (2, 1) if r < 0.45 else (2, 2) if r < 0.6 else (1, 2)
    samplings = [first] + [(1, 1)] * 3
    hmax, vmax = first
    planes = []
    noise = np.random.default_rng(rng.randrange(1 << 30))
    for hs, vs in samplings:
        ph, pw = -(-h * vs // vmax), -(-w * hs // hmax)
        y, x = np.mgrid[0:ph, 0:pw]
        plane = 128 + 120 * np.sin(rng.uniform(0, 0.4) * x + rng.uniform(0, 0.4) * y + rng.uniform(0, 6))
        plane += noise.normal(0, rng.choice([0, 3, 40]), plane.shape)
        if rng.random() < 0.3:
            plane[:, :] = rng.choice([0, 255])
        planes.append(np.clip(plane, 0, 255))
    planes[0] = planes[0][:h, :w]  # the first component at the picture's own size
    quality = rng.randint(1, 100)
    quant = [max(1, min(255, (10 + k) * (100 - quality) // 50)) for k in range(64)]
    marker = rng.choice(["none", "adobe 0", "adobe 2", "jfif"])
    head = {"none": b"", "adobe 0": adobe_marker(0), "adobe 2": adobe_marker(2),
            "jfif": b"\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"}[marker]
    ids = [1, 2, 3, 4] if rng.random() < 0.5 else [ord(c) for c in "CMYK"]
    data = encode_baseline(planes, samplings, quant, ids, head)
    case += " %dx%d sampling %s quant %d marker %s" % (w, h, samplings[0], quant[0], marker)
    sweep.decodes(case, data)


def case_unlaid_sampling(sweep, rng, case):
    w, h = random_size(rng)
    sampling = rng.choice(UNLAID_SAMPLINGS)
    options = ["-quality", str(rng.randint(1, 100)), "-sample", sampling]
    if rng.random() < 0.3:
        options.append("-progressive")
    data = sweep.cjpeg(picture(rng, w, h), options)
    case += " %dx%d %s" % (w, h, " ".join(options))
    if data is None:
        return sweep.count("unlaid sampling: cjpeg refused the sampling")
    sweep.refused(case, data, [14])


def case_grey_sampled(sweep, rng, case):
    """One component with a sampling other than 1x1: no layout either."""
    w, h = random_size(rng)
    options = ["-grayscale", "-sample", rng.choice(["2x2", "2x1", "1x2"])]
    data = sweep.cjpeg(picture(rng, w, h), options)
    case += " %dx%d %s" % (w, h, " ".join(options))
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    sweep.refused(case, data, [14])


def case_arithmetic(sweep, rng, case):
    w, h = random_size(rng)
    options, _ = options_for(rng, SUPPORTED_SAMPLINGS, rng.random() < 0.5)
    options = [o for o in options if o != "-optimize"] + ["-arithmetic"]
    data = sweep.cjpeg(picture(rng, w, h), options)
    case += " %dx%d %s" % (w, h, " ".join(options))
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    sweep.refused(case, data, [32, 33, 38])  # SOF9, SOF10, DAC


def case_twelve_bit(sweep, rng, case):
    """A 12-bit frame (the precision byte set on an 8-bit picture): 2 in a baseline frame, 3 in
    an extended or progressive one."""
    w, h = random_size(rng)
    options, _ = options_for(rng, SUPPORTED_SAMPLINGS, rng.random() < 0.5)
    data = sweep.cjpeg(picture(rng, w, h), options)
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    data = bytearray(data)
    sof = next(s for m, s, _ in segments(data) if m in (0xC0, 0xC1, 0xC2))
    data[sof + 4] = 12
    case += " %dx%d %s" % (w, h, " ".join(options))
    sweep.refused(case, bytes(data), [2] if data[sof + 1] == 0xC0 else [3])


def mutate(rng, data):
    """A hostile copy of `data` and what was done to it."""
    data = bytearray(data)
    segs = segments(data)
    sof = next((s for m, s, _ in segs if m in (0xC0, 0xC1, 0xC2)), None)
    sos = next((s for m, s, _ in segs if m == 0xDA), len(data) - 2)
    kind = rng.choice(["cut", "cut", "flip", "flip", "flip_header", "marker", "huge", "dnl",
                       "zero_segment", "drop_tables", "drop_segment", "bad_length", "rst",
                       "garbage_tail", "duplicate_scan", "zeros_in_data"])
    if kind == "cut":
        at = rng.randrange(len(data))
        return bytes(data[:at]), "cut at %d" % at
    if kind == "flip":
        spots = []
        for _ in range(rng.randint(1, 8)):
            at = rng.randrange(len(data))
            data[at] = rng.randrange(256)
            spots.append(at)
        return bytes(data), "bytes set at %s" % spots
    if kind == "flip_header":
        at = rng.randrange(2, sos + 10)
        data[at] = rng.randrange(256)
        return bytes(data), "header byte %d set to %d" % (at, data[at])
    if kind == "marker":
        at = rng.randrange(2, len(data))
        code = rng.choice([0xC0, 0xC2, 0xC4, 0xCC, 0xD0, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD,
                           0xDE, 0xE0, 0xFE, 0x01, 0xF0, rng.randrange(256)])
        data[at:at] = bytes([0xFF, code])
        return bytes(data), "marker %02X put at %d" % (code, at)
    if kind == "huge" and sof is not None:
        h, w = rng.choice([(65535, 65535), (65535, 1), (1, 65535), (40000, 40000), (9000, 7000),
                           (rng.randint(1, 65535), rng.randint(1, 65535))])
        data[sof + 5:sof + 9] = struct.pack(">HH", h, w)
        return bytes(data), "frame size set to %dx%d" % (w, h)
    if kind == "dnl" and sof is not None:
        h = data[sof + 5] << 8 | data[sof + 6]
        data[sof + 5:sof + 7] = b"\0\0"
        eoi = len(data) - 2 if data[-2:] == b"\xff\xd9" else len(data)
        data[eoi:eoi] = b"\xff\xdc\x00\x04" + struct.pack(">H", h)
        return bytes(data), "height 0 and a DNL of %d" % h
    if kind == "zero_segment":
        at = rng.choice([s for _, s, _ in segs if s <= sos] or [2])
        length = rng.choice([0, 1, 2])
        code = rng.choice([0xE0, 0xE1, 0xFE, 0xC4, 0xDB, 0xDD])
        data[at:at] = bytes([0xFF, code]) + struct.pack(">H", length)
        return bytes(data), "segment %02X of length %d put at %d" % (code, length, at)
    if kind == "drop_tables":
        code = rng.choice([0xC4, 0xDB])
        for _, s, e in reversed([x for x in segs if x[0] == code]):
            del data[s:e]
        return bytes(data), "every %02X segment taken out" % code
    if kind == "drop_segment" and segs:
        m, s, e = rng.choice(segs)
        del data[s:e]
        return bytes(data), "segment %02X at %d taken out" % (m, s)
    if kind == "bad_length" and segs:
        m, s, e = rng.choice([x for x in segs if x[0] != 0xD9] or segs)
        if s + 4 <= len(data):
            length = rng.choice([0, 1, 2, 3, rng.randrange(65536), (e - s - 2) + rng.choice([-3, -1, 1, 5])])
            data[s + 2:s + 4] = struct.pack(">H", length & 0xFFFF)
            return bytes(data), "segment %02X at %d given length %d" % (m, s, length & 0xFFFF)
    if kind == "rst":
        spots = [i for i in range(sos, len(data) - 1) if data[i] == 0xFF and 0xD0 <= data[i + 1] <= 0xD7]
        if spots:
            at = rng.choice(spots)
            if rng.random() < 0.5:
                del data[at:at + 2]
                return bytes(data), "restart marker at %d taken out" % at
            data[at + 1] = 0xD0 + rng.randrange(8)
            return bytes(data), "restart marker at %d renumbered" % at
    if kind == "garbage_tail":
        tail = bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
        return bytes(data) + tail, "%d bytes after the end" % len(tail)
    if kind == "duplicate_scan":
        scans = [(s, e) for m, s, e in segs if m == 0xDA]
        if scans:
            s, e = scans[0]
            data[s:s] = data[s:e]
            return bytes(data), "first scan header given twice"
    if kind == "zeros_in_data" and sos + 20 < len(data):
        at = rng.randrange(sos + 10, len(data) - 2)
        n = rng.randint(1, 200)
        data[at:at + n] = bytes(min(n, len(data) - 2 - at))
        return bytes(data), "%d bytes zeroed at %d" % (n, at)
    at = rng.randrange(len(data))
    return bytes(data[:at]), "cut at %d" % at


def case_hostile(sweep, rng, case):
    w, h = random_size(rng)
    options, grey = options_for(rng, SUPPORTED_SAMPLINGS, rng.random() < 0.4)
    data = sweep.cjpeg(picture(rng, w, h), options)
    if data is None:
        return sweep.fail(case, "cjpeg failed")
    data, what = mutate(rng, data)
    sweep.hostile("%s %dx%d %s: %s" % (case, w, h, " ".join(options), what), data)


CLASSES = [("baseline", case_baseline), ("progressive", case_progressive),
           ("hostile", case_hostile), ("baseline", case_baseline),
           ("exif orientation", case_exif), ("hostile", case_hostile),
           ("progressive", case_progressive), ("unlaid sampling", case_unlaid_sampling),
           ("arithmetic", case_arithmetic), ("12-bit", case_twelve_bit),
           ("hostile", case_hostile), ("grey sampled", case_grey_sampled),
           ("four components", case_ink)]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if not shutil.which("cjpeg") or not shutil.which("djpeg"):
        print("cjpeg or djpeg (libjpeg-turbo-progs) is not installed")
        return 77
    rasterdump = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 3 * len(CLASSES)
    # Each seed runs cases 0 .. CASES-1, or those CORVAXA_SWEEP_CASES names; SEED:N runs case N
    # of that seed alone. A kept seed's replay (CORVAXA_SEED) leaves the SEED:N cases out: every
    # other run checks them.
    only_cases = sweep_cases()
    refuse_cases_beyond(only_cases, cases)
    runs = []
    for spec in sys.argv[3:] or ["random"]:
        seed, _, only = spec.partition(":")
        if seed == "random":
            seed = sweep_seed(repeat=f"{sys.argv[0]} {rasterdump} {cases} {{seed}}")
        if only and seed_given():
            continue
        runs += [(int(seed), i) for i in ([int(only)] if only else range(cases))
                 if only or not only_cases or i in only_cases]
    # A seed given twice runs once: a kept seed (CORVAXA_SEED) stands for every "random".
    runs = list(dict.fromkeys(runs))
    if not runs:
        print("FAIL no case to run: a given seed leaves out the SEED:N cases, and no other "
              "was named")
        return 1
    total = len(runs)
    with tempfile.TemporaryDirectory(prefix="jpeg_sweep_") as scratch:
        sweep = Sweep(rasterdump, scratch)
        for seed, i in runs:
            name, fn = CLASSES[i % len(CLASSES)]
            rng = random.Random(seed * 1000003 + i)
            before = len(sweep.failures)
            fn(sweep, rng, "case %d (%s, seed %d)" % (i, name, seed))
            sweep.count(name + (" - differs" if len(sweep.failures) > before else ""))
    for name in sorted(sweep.counts):
        print("%-60s %d" % (name, sweep.counts[name]))
    for name in sorted(sweep.notes):
        print("%-60s %d" % (name, len(sweep.notes[name])))
        for case in sweep.notes[name][:5]:
            print("   ", case)
    print("pictures equal to djpeg's byte for byte: %d of %d" % tuple(sweep.exact))
    print("%d samples compared, the largest difference %d" % (sweep.samples, sweep.largest))
    print("slowest decoding %.2f s, largest peak memory %d KiB" % (sweep.worst_seconds, sweep.worst_memory))
    for failure in sweep.failures:
        print("FAIL", failure)
    print("%d cases, %d failures" % (total, len(sweep.failures)))
    return 1 if sweep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
