"""Writes a plan set with one dense grading sheet: python3 bench/site_sheet.py SEGMENTS OUT.pdf
Three 36 x 24 in sheets at 1" = 20': a site plan, a grading plan whose contour
lines are drawn as SEGMENTS line segments in pieces of 50 (as CAD plots break
them), every line labelled at its middle, and a utility plan."""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdfgen import FONT, Pdf  # noqa: E402

PIECE = 50  # segments per drawn piece


def title_block(n, title):
    return (f"BT /F1 24 Tf 2450 60 Td (C-{n}) Tj ET BT /F1 16 Tf 2250 160 Td ({title}) Tj ET "
            "BT /F1 8 Tf 2250 120 Td (SCALE: 1 IN = 20 FT) Tj ET ")


def contours(segments):
    """Wavy lines across the sheet, each of 20 pieces; yields content pieces."""
    per_line = 20 * PIECE
    lines = max(1, segments // per_line)
    step = 1400 / lines
    for k in range(lines):
        y0 = 150 + k * step
        parts = ["0.35 w"]
        for p in range(20):
            x = 100 + p * 100
            parts.append(f"{x:.2f} {y0 + 3 * math.sin(x / 40):.2f} m")
            for s in range(1, PIECE + 1):
                x = 100 + p * 100 + s * 2
                parts.append(f"{x:.2f} {y0 + 3 * math.sin(x / 40):.2f} l")
            parts.append("S")
        label = 20 + k % 10
        parts.append(f"BT /F1 6 Tf 1100 {y0 + 1:.2f} Td ({label}) Tj ET\n")
        yield " ".join(parts)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: site_sheet.py SEGMENTS OUT.pdf")
    segments = int(sys.argv[1])
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(3, FONT)
    kids = []
    for i, title in enumerate(["SITE PLAN", "GRADING PLAN", "UTILITY PLAN"]):
        page, art, block = 10 + 3 * i, 11 + 3 * i, 12 + 3 * i
        kids.append(f"{page} 0 R")
        pdf.add(page, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Resources << /Font << /F1 3 0 R >> >> "
                      f"/Contents [{art} 0 R {block} 0 R] >>")
        pdf.stream(art, list(contours(segments)) if title == "GRADING PLAN" else "0 0 m 10 10 l S")
        pdf.stream(block, title_block(i + 1, title))
    pdf.add(2, f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count 3 >>")
    size = pdf.write(sys.argv[2])
    print(f"{segments} segments, {size} bytes")


if __name__ == "__main__":
    main()
