"""Writes small PDF files for the reading benchmarks: objects in order, a
classic cross-reference table, streams compressed with zlib when asked."""

import zlib


class Pdf:
    def __init__(self):
        self.objects = {}  # number -> body bytes

    def add(self, num, body):
        self.objects[num] = body if isinstance(body, bytes) else body.encode("latin-1")

    def stream(self, num, data, extra="", compress=True):
        """data: text, bytes, or a list of pieces written one after the other
        (so that a huge stream never exists whole here)."""
        pieces = data if isinstance(data, list) else [data]
        pieces = [p.encode("latin-1") if isinstance(p, str) else p for p in pieces]
        if compress:
            z = zlib.compressobj(6)
            data = b"".join(z.compress(p) for p in pieces) + z.flush()
            extra += " /Filter /FlateDecode"
        else:
            data = b"".join(pieces)
        head = f"<< /Length {len(data)} {extra} >>\nstream\n".encode("latin-1")
        self.objects[num] = head + data + b"\nendstream"

    def write(self, path, root=1):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        for num in sorted(self.objects):
            offsets[num] = len(out)
            out += f"{num} 0 obj\n".encode() + self.objects[num] + b"\nendobj\n"
        top = max(self.objects)
        xref = len(out)
        out += f"xref\n0 {top + 1}\n0000000000 65535 f \n".encode()
        for n in range(1, top + 1):
            if n in offsets:
                out += f"{offsets[n]:010d} 00000 n \n".encode()
            else:
                out += b"0000000000 00000 f \n"
        out += f"trailer\n<< /Size {top + 1} /Root {root} 0 R >>\nstartxref\n{xref}\n%%EOF\n".encode()
        with open(path, "wb") as f:
            f.write(out)
        return len(out)


FONT = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def one_page(path, content, resources="/Font << /F1 5 0 R >>", more=None, page_extra="",
             contents="4 0 R", compress=True, content_extra=""):
    """A one-page file (36 x 24 in) drawing `content`; `more(pdf)` adds
    objects numbered 10 and up; `content_extra` goes into the content
    stream's dictionary (a /Filter of content encoded already)."""
    pdf = Pdf()
    pdf.add(1, "<< /Type /Catalog /Pages 2 0 R >>")
    pdf.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    pdf.add(3, f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Resources << {resources} >> "
               f"/Contents {contents} {page_extra} >>")
    pdf.stream(4, content, content_extra, compress=compress)
    pdf.add(5, FONT)
    if more:
        more(pdf)
    return pdf.write(path)
