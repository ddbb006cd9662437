// "Summary.pdf" written through the engine module as the main thread writes
// it, read back by qpdf and poppler.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';

import { deliverableFontsFromDisk } from '../tests/deliverableFontsFromDisk';
import { buildSummaryPdf } from './summaryPdf';
import { fixtureResult } from './testing/fixtureResult';

describe('summary PDF from the main thread', () => {
  const dir = mkdtempSync(join(tmpdir(), 'varnolt-summary-'));
  afterAll(() => rmSync(dir, { recursive: true, force: true }));

  it('writes one clean Letter page with the figures of the result', async () => {
    const file = join(dir, 'Summary.pdf');
    writeFileSync(file, await buildSummaryPdf(fixtureResult(), await deliverableFontsFromDisk(), 83_000));
    expect(execFileSync('qpdf', ['--check', file], { encoding: 'utf8' })).toContain('No syntax or stream encoding errors');
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    expect(info).toMatch(/^Pages:\s+1$/m);
    expect(info).toMatch(/^Page size:\s+612 x 792 pts \(letter\)$/m);
    expect(info).toMatch(/^Title:\s+Summary — Bramholt Lot F$/m);
    const fonts = execFileSync('pdffonts', [file], { encoding: 'utf8' })
      .split('\n')
      .filter((l) => / yes yes /.test(l));
    expect(fonts).toHaveLength(4);
    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    for (const figure of [
      'items numbered',
      'conflicts found',
      'rows to verify',
      '1 min 23 s',
      'Curb & gutter',
      '1,234 LF',
      '245.5 LF · 1 verify',
      'None in this set',
      '125,452.8 SF',
      'C-01',
      'Pond A bottom is EL 98.50',
      '12.5 SY',
    ]) {
      expect(text, figure).toContain(figure);
    }
    expect(text).toMatch(/\b9\s+2\s+2\s+1 min 23 s/); // items, conflicts, rows to verify, time
  });

  it("rejects with the engine's message when a font is no font", async () => {
    const fonts = { ...(await deliverableFontsFromDisk()), serif: new TextEncoder().encode('<html>Not found</html>') };
    await expect(buildSummaryPdf(fixtureResult(), fonts, 0)).rejects.toThrow(/./);
  });
});
