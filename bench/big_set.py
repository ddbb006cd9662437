"""Writes a synthetic plan set: python3 bench/big_set.py SHEETS OUT.pdf
Each 36 x 24 in sheet draws about 6 MB of content (lines, curves, hatching,
a symbol form placed many times, dimension text) and a title block with its
own sheet number, like a dense civil drawing. Four drawings are used in turn,
compressed once each, so that writing a large set stays quick."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdfgen import FONT, Pdf  # noqa: E402

TARGET = 6 << 20  # content bytes per sheet


def drawing(seed):
    rng = random.Random(seed)
    out = []
    size = 0
    while size < TARGET:
        x, y = rng.randrange(100, 2400), rng.randrange(100, 1600)
        parts = [f"q {rng.choice([0.25, 0.5, 0.7, 1])} w"]
        for _ in range(40):
            dx, dy = rng.randrange(-60, 61) / 2, rng.randrange(-60, 61) / 2
            parts.append(f"{x} {y} m {x + dx} {y + dy} l")
            if rng.random() < 0.2:
                parts.append(f"{x} {y} {x + dx} {y} {x + dx} {y + dy} {x} {y + dy} c")
            x, y = x + dx, y + dy
        parts.append("S")
        if rng.random() < 0.3:
            parts.append(f"1 0 0 1 {x} {y} cm /Sym Do")
        if rng.random() < 0.1:
            parts.append(f"BT /F1 6 Tf {x} {y} Td ({rng.randrange(100, 999)}.{rng.randrange(10)} LF) Tj ET")
        parts.append("Q\n")
        piece = " ".join(parts)
        out.append(piece)
        size += len(piece)
    return "".join(out)


def title_block(n):
    return (f"BT /F1 24 Tf 2450 60 Td (C-{n}) Tj ET BT /F1 16 Tf 2250 160 Td (UTILITY PLAN {n}) Tj ET "
            "BT /F1 8 Tf 2250 120 Td (SCALE: 1 IN = 30 FT) Tj ET "
            + "".join(f"BT /F1 8 Tf 60 {1600 - 12 * i} Td (NOTE {i}: CONTRACTOR SHALL VERIFY ALL "
                      f"EXISTING UTILITIES BEFORE CONSTRUCTION.) Tj ET " for i in range(40)))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: big_set.py SHEETS OUT.pdf")
    sheets = int(sys.argv[1])
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(3, FONT)
    pdf.stream(4, "0 0 m 4 4 l 0 4 m 4 0 l S 2 2 m 2 0 2 0 0 2 c S",
               "/Type /XObject /Subtype /Form /BBox [0 0 4 4]")
    drawings = []
    for k in range(4):
        probe = Pdf()
        probe.stream(1, drawing(k))
        drawings.append(probe.objects[1])
    kids = []
    for i in range(sheets):
        page, art, title = 10 + 3 * i, 11 + 3 * i, 12 + 3 * i
        kids.append(f"{page} 0 R")
        pdf.add(page, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] "
                      f"/Resources << /Font << /F1 3 0 R >> /XObject << /Sym 4 0 R >> >> "
                      f"/Contents [{art} 0 R {title} 0 R] >>")
        pdf.objects[art] = drawings[i % 4]
        pdf.stream(title, title_block(i + 1))
    pdf.add(2, f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {sheets} >>")
    size = pdf.write(sys.argv[2])
    print(f"{sheets} sheets, {size} bytes")


if __name__ == "__main__":
    main()
