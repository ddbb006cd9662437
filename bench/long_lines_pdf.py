# A one-sheet plan set whose title block and plan hold 1 MB lines of digits,
# letters and mixed call-out text: bench/long_lines_pdf.py OUT.pdf
import sys
n = 1 << 20
unit = 'CB-12 88 LF 15" RCP @ 0.50% 1\'-6" x 2\'-0" POND 1 SITE: '
mixed = (unit * (n // len(unit) + 1))[:n]
def esc(s): return s.replace('\\', '\\\\').replace('(', '\\(').replace(')', '\\)')
content = '\n'.join(f'BT /F1 {s} Tf {x} {y} Td ({esc(t)}) Tj ET' for t, x, y, s in [
    ('7' * n, 2250, 140, 8), ('A' * n, 100, 1500, 10), (mixed, 100, 1300, 10),
    ('GRADING PLAN', 2250, 160, 16), ('C-1', 2450, 60, 24)])
objs = ['<< /Type /Catalog /Pages 2 0 R >>', '<< /Type /Pages /Kids [4 0 R] /Count 1 >>',
        '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
        '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>',
        f'<< /Length {len(content)} >>\nstream\n{content}\nendstream']
out = b'%PDF-1.7\n'; offs = []
for i, o in enumerate(objs):
    offs.append(len(out)); out += f'{i+1} 0 obj\n{o}\nendobj\n'.encode('latin-1')
x = len(out)
out += f'xref\n0 {len(objs)+1}\n0000000000 65535 f \n'.encode() + b''.join(f'{o:010d} 00000 n \n'.encode() for o in offs)
out += f'trailer\n<< /Size {len(objs)+1} /Root 1 0 R >>\nstartxref\n{x}\n%%EOF\n'.encode()
open(sys.argv[1], 'wb').write(out)
