// Small hand-written plan sets for the worker's tests: one 36 × 24 in sheet a
// page, each with a title block (title, scale and sheet number in the lower
// right corner) and a line of plan text.
import { deflateSync } from 'node:zlib';

export interface FixtureSheet {
  number: string;
  title: string;
  scale?: string;
  // Content drawn after the text. A page with a drawing has its content
  // compressed (and hex-encoded, so the file stays ASCII): a drawing of
  // millions of operators makes a file of a few kilobytes.
  drawing?: string;
}

function pdfString(text: string): string {
  return `(${text.replace(/[\\()]/g, (c) => `\\${c}`)})`;
}

function pageContent(sheet: FixtureSheet): string {
  const show = (size: number, x: number, y: number, text: string) => `BT /F1 ${size} Tf ${x} ${y} Td ${pdfString(text)} Tj ET`;
  return [
    show(12, 144, 1500, 'ALL WORK SHALL CONFORM TO THE CITY STANDARDS.'),
    show(16, 2250, 160, sheet.title),
    sheet.scale ? show(8, 2250, 120, `SCALE: ${sheet.scale}`) : '',
    show(24, 2450, 60, sheet.number),
  ].join('\n');
}

export function planSetPdf(sheets: FixtureSheet[]): Uint8Array<ArrayBuffer> {
  const objects: string[] = [];
  const kids = sheets.map((_, i) => `${4 + 2 * i} 0 R`).join(' ');
  objects.push('<< /Type /Catalog /Pages 2 0 R >>');
  objects.push(`<< /Type /Pages /Kids [${kids}] /Count ${sheets.length} >>`);
  objects.push('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>');
  sheets.forEach((sheet, i) => {
    let content = pageContent(sheet);
    let filter = '';
    if (sheet.drawing !== undefined) {
      content = deflateSync(`${content}\n${sheet.drawing}`).toString('hex') + '>';
      filter = ' /Filter [/ASCIIHexDecode /FlateDecode]';
    }
    objects.push(
      `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2592 1728] /Resources << /Font << /F1 3 0 R >> >> /Contents ${5 + 2 * i} 0 R >>`,
    );
    objects.push(`<< /Length ${content.length}${filter} >>\nstream\n${content}\nendstream`);
  });
  let pdf = '%PDF-1.7\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(pdf.length);
    pdf += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = pdf.length;
  pdf += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const off of offsets) pdf += `${String(off).padStart(10, '0')} 00000 n \n`;
  pdf += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return new TextEncoder().encode(pdf); // ASCII only, so lengths are byte counts
}
