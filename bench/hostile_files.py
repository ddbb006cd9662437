"""Writes crafted PDF files that attack the reader's bounds into DIR:
python3 bench/hostile_files.py DIR. Each file is small; what it asks the
reader to hold or do is not. Prints one line per file: name, size, intent."""

import os
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdfgen import FONT, Pdf, one_page  # noqa: E402

MB = 1 << 20


def shared_kids(path):
    # Pages nodes that share one Kids array by reference, 64 levels of two.
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, "<< /Type /Pages /Kids 3 0 R /Count 1 >>")
    pdf.add(3, "[<< /Type /Pages /Kids 3 0 R >> << /Type /Pages /Kids 3 0 R >> 4 0 R]")
    pdf.add(4, "<< /Type /Page /MediaBox [0 0 612 792] >>")
    return pdf.write(path)


def shared_nodes(path):
    # The same with referenced nodes, 64 levels deep, each pointing twice at
    # the next: 2^64 paths to one page.
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 10 0 R >>")
    for level in range(64):
        n = 10 + level
        pdf.add(n, f"<< /Type /Pages /Kids [{n + 1} 0 R {n + 1} 0 R] >>")
    pdf.add(74, "<< /Type /Page /MediaBox [0 0 612 792] >>")
    return pdf.write(path)


def huge_string(megabytes):
    def write(path):
        chunk = "A" * MB
        return one_page(path, ["BT /F1 10 Tf 100 100 Td ("] + [chunk] * megabytes + [") Tj ET"])
    return write


def huge_array(path):
    piece = "1 " * 100_000
    return one_page(path, ["["] + [piece] * 100 + ["] pop"])


def huge_tj(path):
    piece = "(A) -1 " * 100_000
    return one_page(path, ["BT /F1 10 Tf 100 100 Td ["] + [piece] * 300 + ["] TJ ET"])


def huge_dict(path):
    # A property list of 2 M keys, and a page dictionary of 500 k keys.
    keys = "".join(f"/k{i} 1 " for i in range(2_000_000))
    page_keys = "".join(f"/p{i} 1 " for i in range(500_000))
    return one_page(path, "/P << " + keys + ">> BDC EMC BT /F1 10 Tf 100 100 Td (ok) Tj ET",
                    page_extra=page_keys)


def stream_listed(path):
    # One 1 MB stream listed 10,000 times in /Contents.
    content = "0 0 m 1 1 l S\n" + " " * (MB - 14)
    return one_page(path, content, contents="[" + "4 0 R " * 10_000 + "]")


def form_of_white_space(path):
    # A 30 MB form of white space drawn a million times.
    def more(pdf):
        pdf.stream(10, [" " * MB] * 30, "/Type /XObject /Subtype /Form /BBox [0 0 1 1]")
    return one_page(path, "/X Do " * 1_000_000, "/XObject << /X 10 0 R >>", more)


def nested_forms(path):
    # Forms that each draw the next one ten times, eight deep: 10^8 uses.
    def more(pdf):
        form = "/Type /XObject /Subtype /Form /BBox [0 0 1 1]"
        for i in range(8):
            pdf.stream(10 + i, "/N Do " * 10 + "0 0 m 1 1 l S", form + f" /Resources << /XObject << /N {11 + i} 0 R >> >>")
        pdf.stream(18, "BT /F1 10 Tf (leaf) Tj ET", form + " /Resources << /Font << /F1 5 0 R >> >>")
    return one_page(path, "/X Do", "/XObject << /X 10 0 R >>", more)


def long_line(path):
    # 300,000 runs on one baseline.
    return one_page(path, "BT /F1 10 Tf 100 100 Td " + "(A) Tj 6 0 Td " * 300_000 + "ET")


def many_runs_in_a_form(path):
    # A form of 1,000 runs on one line drawn 2,000 times at one spot.
    def more(pdf):
        pdf.stream(10, "BT /F1 10 Tf 0 0 Td " + "(AB) Tj 12 0 Td " * 1000 + "ET",
                   "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /F1 5 0 R >> >>")
    return one_page(path, "q 1 0 0 1 0 0.001 cm /X Do Q " * 2000, "/XObject << /X 10 0 R >>", more)


def too_many_operators(path):
    # A set of three sheets whose middle one draws 5.1 M operators.
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, "<< /Type /Pages /Kids [10 0 R 12 0 R 14 0 R] /Count 3 >>")
    pdf.add(3, FONT)
    for i, extra in enumerate(["", "0 0 m\n" * 5_100_000, ""]):
        pdf.add(10 + 2 * i, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] "
                            f"/Resources << /Font << /F1 3 0 R >> >> /Contents {11 + 2 * i} 0 R >>")
        pdf.stream(11 + 2 * i, f"BT /F1 24 Tf 2450 60 Td (C-{i + 1}) Tj ET\n" + extra)
    return pdf.write(path)


def flate_bomb(megabytes):
    # A content stream that inflates to that many megabytes of zeros.
    def write(path):
        return one_page(path, [b"\0" * MB] * megabytes)
    return write


def lzw_zeros(megabytes):
    """LZW codes (9 to 12 bits, early change) that decode to at least that
    many megabytes of zeros: each table's codes stand for ever longer runs."""
    codes, width = [], 9
    out = 0
    while out < megabytes * MB:
        codes.append((256, width))  # a clear code, written at the width before it
        width, nxt = 9, 258
        codes.append((0, width))
        out += 1
        while nxt < 4096:
            codes.append((nxt, width))  # the code being defined: the last run and one more zero
            out += nxt - 256
            nxt += 1
            if nxt + 1 >= 1 << width and width < 12:
                width += 1
    codes.append((257, width))
    acc = nbits = 0
    data = bytearray()
    for code, w in codes:
        acc = (acc << w) | code
        nbits += w
        while nbits >= 8:
            nbits -= 8
            data.append((acc >> nbits) & 0xFF)
        acc &= (1 << nbits) - 1
    if nbits:
        data.append((acc << (8 - nbits)) & 0xFF)
    return bytes(data)


def lzw_bomb(megabytes):
    def write(path):
        return one_page(path, lzw_zeros(megabytes), compress=False, content_extra="/Filter /LZWDecode")
    return write


def run_length_bomb(megabytes):
    # Runs of 128 zeros, two bytes each, themselves deflated: the run-length
    # stage is the one that grows.
    def write(path):
        z = zlib.compressobj(9)
        runs = b"\x81\0" * (MB // 2)  # 64 MB once decoded
        data = b"".join(z.compress(runs) for _ in range(max(1, megabytes // 64))) + z.flush()
        return one_page(path, data, compress=False, content_extra="/Filter [/FlateDecode /RunLengthDecode]")
    return write


def form_loop(path):
    # A form that draws itself.
    def more(pdf):
        pdf.stream(10, "0 0 m 1 1 l S /X Do",
                   "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /X 10 0 R >> >>")
    return one_page(path, "/X Do", "/XObject << /X 10 0 R >>", more)


def page_tree_loop(path):
    # The root's only kid lists the root as its kid.
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>")
    return pdf.write(path)


def deep_nesting(path):
    return one_page(path, "[" * 2_000_000 + "] pop BT /F1 10 Tf 100 100 Td (ok) Tj ET")


def many_saves(path):
    return one_page(path, "q 1 0 0 1 1 1 cm " * 1_000_000 + "Q " * 1_000_000)


def shared_resources(path):
    # 1,000 pages inheriting one resource dictionary whose Font holds 100 k names.
    pdf = Pdf()
    pages = 1000
    kids = " ".join(f"{10 + i} 0 R" for i in range(pages))
    fonts = "".join(f"/F{i} 5 0 R " for i in range(1, 100_001))
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, f"<< /Type /Pages /Kids [{kids}] /Count {pages} /Resources 3 0 R >>")
    pdf.add(3, f"<< /Font << {fonts}>> >>")
    pdf.stream(4, "BT /F1 10 Tf 100 100 Td (ok) Tj ET")
    pdf.add(5, FONT)
    for i in range(pages):
        pdf.add(10 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Contents 4 0 R >>")
    return pdf.write(path)


MILLION = 1_000_000


def pages_root(pdf, kids, count):
    # The root node gives every page its box and resources; object 4 is the
    # page content they all draw.
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, b"<< /Type /Pages /MediaBox [0 0 2592 1728] /Resources << /Font << /F1 5 0 R >> >> /Count "
            + str(count).encode() + b" /Kids [" + kids + b"] >>")
    pdf.stream(4, "BT /F1 24 Tf 2450 60 Td (C-1) Tj ET")
    pdf.add(5, FONT)


def direct_kids(count):
    # One Kids array holding the page dictionaries written in place.
    def write(path):
        pdf = Pdf()
        pages_root(pdf, b"<< /Type /Page /Contents 4 0 R >> " * count, count)
        return pdf.write(path)
    return write


def page_objects(count):
    # Each page its own object.
    def write(path):
        pdf = Pdf()
        first = 10
        pages_root(pdf, b"".join(b"%d 0 R " % n for n in range(first, first + count)), count)
        page = b"<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>"
        for n in range(first, first + count):
            pdf.objects[n] = page
        return pdf.write(path)
    return write


FILES = [
    ("shared-kids.pdf", shared_kids, "Pages nodes sharing one Kids array by reference"),
    ("shared-nodes.pdf", shared_nodes, "64 levels of nodes each listing the next twice"),
    ("string-20mb.pdf", huge_string(20), "one Tj of a 20 MB string"),
    ("string-250mb.pdf", huge_string(250), "one Tj of a 250 MB string"),
    ("array-10m.pdf", huge_array, "an array operand of 10 M numbers"),
    ("tj-30m.pdf", huge_tj, "a TJ of 30 M pieces"),
    ("dict-2m.pdf", huge_dict, "a property list of 2 M keys, a page dictionary of 500 k"),
    ("stream-listed.pdf", stream_listed, "one 1 MB stream listed 10,000 times"),
    ("form-white-space.pdf", form_of_white_space, "a 30 MB form of white space drawn a million times"),
    ("nested-forms.pdf", nested_forms, "forms drawing forms: 10^8 uses"),
    ("long-line.pdf", long_line, "300,000 runs on one line"),
    ("form-of-runs.pdf", many_runs_in_a_form, "2,000 uses of a form of 1,000 runs"),
    ("operators-5m.pdf", too_many_operators, "three sheets, the middle one of 5.1 M operators"),
    ("decode-bomb.pdf", flate_bomb(1024), "content that inflates to 1 GB"),
    ("lzw-bomb.pdf", lzw_bomb(1024), "content whose LZW codes decode to 1 GB"),
    ("run-length-bomb.pdf", run_length_bomb(1024), "deflated runs that decode to 1 GB"),
    ("form-loop.pdf", form_loop, "a form that draws itself"),
    ("page-tree-loop.pdf", page_tree_loop, "a page tree whose node lists the root as its kid"),
    ("deep-nesting.pdf", deep_nesting, "2 M nested arrays"),
    ("many-saves.pdf", many_saves, "a million unbalanced saves"),
    ("shared-resources.pdf", shared_resources, "1,000 pages sharing resources of 100 k fonts"),
    ("pages-direct-1m.pdf", direct_kids(MILLION), "a million pages written in place in one Kids array"),
    ("pages-objects-1m.pdf", page_objects(MILLION), "a million page objects drawing one shared stream"),
]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: hostile_files.py DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, write, intent in FILES:
        size = write(os.path.join(out, name))
        print(f"{name}\t{size}\t{intent}")


if __name__ == "__main__":
    main()
