#!/usr/bin/env python3
"""Draws a site model over a rendering of one of its frame sheets.

    python3 tools/site/plot_site.py PLAN.pdf site.json out.png [--page N] [--dpi D] [--crop X,Y,W,H]

The sheet is rendered with pdftoppm (default: the model's plate sheet; N is a
0-based page, which must be a frame sheet for the marks to line up). Marks, in
frame feet turned into pixels at the frame's scale:
  contour line points   small dots, blue (low) to red (high)
  elevation points      green crosses (contour labels) and purple crosses (spots)
  pond outline          cyan ring
  placed items          orange circles, with a dot at the centre
  landmarks             black squares
Only the standard library is used: pdftoppm's PPM is read and a PNG written
with zlib.
"""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def render(pdf, page, dpi):
    with tempfile.TemporaryDirectory() as tmp:
        base = os.path.join(tmp, "p")
        subprocess.run(["pdftoppm", "-r", str(dpi), "-f", str(page + 1), "-l", str(page + 1), "-singlefile", pdf, base],
                       check=True)
        data = open(base + ".ppm", "rb").read()
    # P6 header: magic, width, height, maxval, each after white space.
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    return w, h, bytearray(data[pos:pos + 3 * w * h])


def write_png(path, w, h, rgb):
    raw = b"".join(b"\x00" + bytes(rgb[3 * w * y:3 * w * (y + 1)]) for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, w, h, rgb):
        self.w, self.h, self.rgb = w, h, rgb

    def dot(self, x, y, colour, r=1):
        xi, yi = int(round(x)), int(round(y))
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                if dx * dx + dy * dy <= r * r:
                    self.put(xi + dx, yi + dy, colour)

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = 3 * (y * self.w + x)
            self.rgb[i:i + 3] = bytes(colour)

    def cross(self, x, y, colour, r=5):
        for d in range(-r, r + 1):
            self.put(int(x) + d, int(y), colour)
            self.put(int(x), int(y) + d, colour)

    def circle(self, x, y, colour, r=8):
        steps = 8 * r
        import math
        for k in range(steps):
            a = 2 * math.pi * k / steps
            for t in (0, 1):
                self.put(int(round(x + (r + t) * math.cos(a))), int(round(y + (r + t) * math.sin(a))), colour)

    def square(self, x, y, colour, r=6):
        for d in range(-r, r + 1):
            for e in (-r, r):
                self.put(int(x) + d, int(y) + e, colour)
                self.put(int(x) + e, int(y) + d, colour)

    def line(self, x0, y0, x1, y1, colour):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for k in range(n + 1):
            t = k / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, 1)


def heat(z, lo, hi):
    t = 0.5 if hi <= lo else (z - lo) / (hi - lo)
    return (int(255 * t), 40, int(255 * (1 - t)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("pdf")
    ap.add_argument("site")
    ap.add_argument("out")
    ap.add_argument("--page", type=int, help="0-based page to draw on (default: the plate sheet)")
    ap.add_argument("--dpi", type=int, default=60)
    ap.add_argument("--crop", help="X,Y,W,H in inches from the sheet's top-left corner: write only that part")
    args = ap.parse_args()

    model = json.load(open(args.site))
    page = args.page if args.page is not None else model["plate"]["page"]
    w, h, rgb = render(args.pdf, page, args.dpi)
    canvas = Canvas(w, h, rgb)
    px = args.dpi / model["source"]["feetPerInch"]  # pixels per frame foot

    zs = [c["z"] for c in model["contours"]] or [0]
    lo, hi = min(zs), max(zs)
    for c in model["contours"]:
        pts = c["pts"]
        for k in range(0, len(pts), 2):
            canvas.dot(pts[k] * px, pts[k + 1] * px, heat(c["z"], lo, hi), 1)
    for e in model["elevations"]:
        canvas.cross(e["x"] * px, e["y"] * px, (0, 150, 0) if e["kind"] == "contour" else (140, 0, 160))
    if model.get("pond"):
        ring = model["pond"]["ring"]
        n = len(ring) // 2
        for k in range(n):
            j = (k + 1) % n
            canvas.line(ring[2 * k] * px, ring[2 * k + 1] * px, ring[2 * j] * px, ring[2 * j + 1] * px, (0, 190, 210))
    for item in model["placed"]:
        canvas.circle(item["x"] * px, item["y"] * px, (255, 120, 0))
        canvas.dot(item["x"] * px, item["y"] * px, (255, 120, 0), 2)
    for l in model["landmarks"]:
        canvas.square(l["x"] * px, l["y"] * px, (0, 0, 0))
    if args.crop:
        x, y, cw, ch = (int(float(v) * args.dpi) for v in args.crop.split(","))
        x, y = max(0, min(x, w - 1)), max(0, min(y, h - 1))
        cw, ch = min(cw, w - x), min(ch, h - y)
        part = bytearray()
        for row in range(y, y + ch):
            part += canvas.rgb[3 * (row * w + x):3 * (row * w + x + cw)]
        w, h, canvas.rgb = cw, ch, part
    write_png(args.out, w, h, canvas.rgb)
    print(f"{args.out}: page {page + 1}, {len(model['contours'])} contour lines, {len(model['elevations'])} elevations, "
          f"{len(model['placed'])} placed items")


if __name__ == "__main__":
    sys.exit(main())
