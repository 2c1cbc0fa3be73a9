#!/usr/bin/env python3
"""The picture of --format svg as a person sees it: headless Chromium renders
each document to PNG, and the check reads the pixels. The picture's bars and
bands must stand where the run's own table (its CSV, of the same run) puts
them: each bar as long as its relative error, up or down, red exactly where
it leaves the band of two standard deviations of a binomial count, and each
band as wide as that; the document standalone SVG 1.1 with no script and no
external resource.

Usage: picture.py DICER"""

import csv
import io
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
WHITE, BLACK, BAND = (255, 255, 255), (0, 0, 0), (0xD9, 0xD9, 0xD9)
WITHIN, BEYOND = (0x4E, 0x79, 0xA7), (0xE1, 0x57, 0x59)
faults = []


def fault(case, text):
    faults.append(f"{case}: {text}")


def run(args, cwd, status=0):
    r = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if r.returncode != status:
        sys.exit(f"FAIL: {args}: status {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r.stdout


def standalone(case, document):
    """The document's size, where it is standalone SVG 1.1."""
    root = ET.fromstring(document)
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        fault(case, "not an SVG 1.1 document")
    for e in root.iter():
        if e.tag in (SVG + "script", SVG + "style", SVG + "image", SVG + "foreignObject"):
            fault(case, f"holds a {e.tag}")
        for name, value in e.attrib.items():
            if "href" in name or "url(" in value:
                fault(case, f"refers to {value}")
    return int(root.get("width")), int(root.get("height"))


def render(svg, png, size, scratch):
    """Chromium's rendering of the file, one CSS pixel to a pixel."""
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--hide-scrollbars",
             "--force-device-scale-factor=1", f"--user-data-dir={scratch}/profile",
             f"--window-size={size[0]},{size[1]}", f"--screenshot={png}"]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")  # Chromium's sandbox refuses root
    subprocess.run([CHROMIUM, *flags, "file://" + svg], cwd=scratch, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, check=True)


def pixels(png):
    """The PNG's pixels as rows of (r, g, b), from 8-bit RGB or RGBA."""
    data = open(png, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "a PNG"
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "8-bit RGB or RGBA"
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, bpp = zlib.decompress(idat), 3 if colour == 2 else 4
    stride, rows, previous = width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        previous = line
    return rows


def run_of(row, colour):
    """The longest run of the colour in the row: its length and first x."""
    best, start = (0, 0), None
    for x, p in enumerate(row + [None]):
        if p == colour and start is None:
            start = x
        elif p != colour and start is not None:
            best, start = max(best, (x - start, start)), None
    return best


def count_from(image, x, y, step, colours):
    n = 0
    while 0 <= y < len(image) and image[y][x] in colours:
        n, y = n + 1, y + step
    return n


def edge_of(left, pitch, i):
    """The last column of class i, where the band shows beside the bar."""
    return left + i * pitch + pitch - 1


def check_table(case, args, scratch):
    document = run([DICER, *args, "--format", "svg"], scratch)
    rows = list(csv.DictReader(io.StringIO(run([DICER, *args, "--format", "csv"], scratch).decode())))
    size = standalone(case, document)
    svg, png = os.path.join(scratch, case + ".svg"), os.path.join(scratch, case + ".png")
    open(svg, "wb").write(document)
    render(svg, png, size, scratch)
    image = pixels(png)
    if (len(image[0]), len(image)) != size:
        return fault(case, f"rendered {len(image[0])}x{len(image)}, not {size}")

    # The errors' axis is the picture's longest black column, and the line
    # of 0 its longest black row, which spans the classes from the axis on.
    column = lambda x: [image[y][x] for y in range(len(image))]
    axis = max(range(len(image[0])), key=lambda x: run_of(column(x), BLACK)[0])
    zero = max(range(len(image)), key=lambda y: run_of(image[y], BLACK)[0])
    length, start = run_of(image[zero], BLACK)
    left = axis + 1
    length -= left - start
    n = len(rows)
    if length % n or length // n < 3:
        return fault(case, f"a line of 0 of {length} pixels for {n} classes")
    pitch = length // n
    probes = sum(int(r["count"]) for r in rows)
    # The verdict's expectation: uniform 16-bit words reduced by the range,
    # which the CSV names where it does not divide 65536; the band lies
    # two standard deviations about it, relative to the table's expected.
    modulo = int(rows[0].get("words_modulo") or 0)
    starts = [sum(int(r["width"]) for r in rows[:i]) for i in range(n)]

    def band(i, r):
        expected, width = float(r["expected"]), int(r["width"])
        if probes == 0 or expected == 0:
            return 0.0, 0.0
        words = expected
        if modulo:
            more = 65536 % modulo
            count = width * (65536 // modulo) + max(0, min(starts[i] + width, more) - starts[i])
            words = count / 65536 * probes
        p = words / probes
        return (words - expected) / expected, 2 * math.sqrt(words * (1 - p)) / expected

    plot_height, plot_top = run_of(column(axis), BLACK)

    def band_rows(x):
        """How far the band reaches above the line of 0 and below it, in pixels."""
        rows_ = [y for y in range(plot_top, plot_top + plot_height) if image[y][x] == BAND]
        return (zero - min(rows_), max(rows_) - zero) if rows_ else (0, 0)

    measured = []
    for i, r in enumerate(rows):
        middle, edge = left + i * pitch + pitch // 2, edge_of(left, pitch, i)
        up = count_from(image, middle, zero - 1, -1, (WITHIN, BEYOND))
        down = count_from(image, middle, zero + 1, 1, (WITHIN, BEYOND))
        if up and down:
            fault(case, f"class {i}: a bar both up and down")
        colour = image[zero - 1][middle] if up else image[zero + 1][middle] if down else None
        band_up, band_down = band_rows(edge)
        measured.append((up - down, colour, band_up, band_down))
    # One scale, in pixels per unit of relative error, must put every band
    # and every bar where the table says, each to a pixel of its rounding.
    lo, hi = 0.0, math.inf
    for i, (r, (bar, colour, band_up, band_down)) in enumerate(zip(rows, measured)):
        centre, half = band(i, r)
        for value, pixels_ in ((centre + half, band_up), (half - centre, band_down), (float(r["error"]), bar)):
            if value > 0:
                lo, hi = max(lo, (pixels_ - 1) / value), min(hi, (pixels_ + 1) / value)
            elif value < 0:
                lo, hi = max(lo, (pixels_ + 1) / value), min(hi, (pixels_ - 1) / value)
    if lo > hi or hi == math.inf and probes > 0:
        fault(case, f"no one scale puts every bar and band where the table says: {measured}")
    if probes > 0 and max(max(abs(m[0]), m[2]) for m in measured) < 100:
        fault(case, "the bars and bands take less than 100 pixels of the plot's height")
    beyond = 0
    for i, (r, (bar, colour, band_up, band_down)) in enumerate(zip(rows, measured)):
        error, (centre, half) = float(r["error"]), band(i, r)
        if probes == 0 and (bar or band_up or band_down):
            fault(case, f"class {i}: a bar or a band without probes")
        if abs(bar) >= 2 and (bar > 0) != (error > 0):
            fault(case, f"class {i}: a bar of {bar} pixels for an error of {error}")
        if bar and colour != (BEYOND if abs(error - centre) > half else WITHIN):
            fault(case, f"class {i}: a bar of colour {colour} for an error of {error} in a band of {centre} ± {half}")
        beyond += colour == BEYOND
        if image[zero - 1][edge_of(left, pitch, i)] in (WITHIN, BEYOND):
            fault(case, f"class {i}: no gap after the bar")
    # The title above the plot and the classes' labels below it are there.
    dark = lambda ys: sum(1 for y in ys for p in image[y] if sum(p) < 300)
    if dark(range(0, 40)) < 200 or dark(range(len(image) - 60, len(image))) < 200:
        fault(case, "no title or no labels")
    return measured, beyond


def check_verification(case, args, status, colour, scratch):
    document = run([DICER, *args, "--format", "svg"], scratch, status)
    size = standalone(case, document)
    svg, png = os.path.join(scratch, case + ".svg"), os.path.join(scratch, case + ".png")
    open(svg, "wb").write(document)
    render(svg, png, size, scratch)
    shade = lambda p: p[1] > p[0] + 40 if colour == "green" else p[0] > p[1] + 40
    if sum(1 for row in pixels(png) for p in row if shade(p)) < 100:
        fault(case, f"the outcome is not written in {colour}")


DICER = os.path.abspath(sys.argv[1])
CHROMIUM = shutil.which("chromium")
if not CHROMIUM:
    sys.exit("FAIL: chromium is missing (Debian: apt-get install chromium)")
with tempfile.TemporaryDirectory() as scratch:
    check_table("default", [], scratch)
    # A good generator mod 509, which the verdict passes: its bars stand
    # about the step the remainder makes, and beyond its band as often as
    # chance puts them there (5% of 509, about 23), not by the remainder.
    _, beyond = check_table("509 classes", ["-r", "509", "-c", "255", "-s"], scratch)
    if beyond > 50:
        fault("509 classes", f"{beyond} bars beyond their bands for a verdict that passes")
    # 1000 words in five classes of 20: errors of +1, -1/2, +1/4, +1/4, -1.
    words = [0] * 400 + [20] * 100 + [40] * 250 + [60] * 250
    open(os.path.join(scratch, "w.bin"), "wb").write(struct.pack(f"<{len(words)}H", *words))
    bars, _ = check_table("input", ["--input", "w.bin", "-r", "100", "-c", "5", "-s"], scratch)
    if bars and not (bars[0][0] > 0 > bars[1][0] and bars[0][0] == -bars[4][0] == 4 * bars[2][0]):
        fault("input", f"bars of {[b[0] for b in bars]} pixels, not as +1, -1/2, +1/4, +1/4, -1")
    check_verification("verified", ["--verify", "w.bin"], 1, "red", scratch)
    open(os.path.join(scratch, "e.bin"), "wb").write(run([DICER, "--emit", "-n", "100"], scratch))
    check_verification("equal", ["--verify", "e.bin"], 0, "green", scratch)
    # A name of characters that XML forbids, and its markup, stay well formed.
    name = "a&b<\ufffe\uffff\x7f.bin"
    open(os.path.join(scratch, name), "wb").write(open(os.path.join(scratch, "e.bin"), "rb").read())
    for args, status in (([], 0), (["--input", name], 0), (["--verify", name], 0)):
        try:
            standalone(name, run([DICER, *args, "--format", "svg"], scratch, status))
        except ET.ParseError as e:
            fault(repr(name), f"{args}: not well-formed: {e}")
for f in faults:
    print("FAIL:", f)
sys.exit(1 if faults else print("the pictures show the tables and the outcomes") or 0)
