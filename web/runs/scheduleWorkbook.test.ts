// "Schedule.xlsx" as its readers see it: openpyxl reads the cells, styles and
// page set-up, LibreOffice converts every sheet as it would show it, and every
// XML part of the file is well-formed.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { TakeoffResult } from '../engine/records';
import { buildScheduleXlsx, headerFooterText, xmlSafe } from './scheduleWorkbook';
import { examplePlanSet, takeoffInNode } from './testing/exampleTakeoff';
import { fixtureResult } from './testing/fixtureResult';

const inspector = fileURLToPath(new URL('./testing/inspect_xlsx.py', import.meta.url));

interface CellInfo {
  v?: string | number;
  t?: string;
  fmt?: string;
  font?: { name: string | null; size: number | null; b: boolean; i: boolean; color: string | null };
  fill?: [string, string];
  bottom?: [string, string];
  align?: [string | null, boolean];
}
interface SheetInfo {
  merged: string[];
  freeze: string;
  widths: Record<string, number>;
  autofilter: string | null;
  orientation: string;
  fitToPage: boolean;
  fitToWidth: number;
  fitToHeight: number;
  row4height: number;
  header: { left: string | null; center: string | null; right: string | null };
  footer: { left: string | null; center: string | null; right: string | null };
  maxRow: number;
  cells: Record<string, CellInfo>;
}
type Inspected = { props: { creator: string; title: string; created: string }; sheets: string[] } & Record<string, SheetInfo>;

const hostileName = `Lot 7 & 8 \u0001Ø${'&'.repeat(3)} ${'Long name '.repeat(30)}`;
const hostile = (): TakeoffResult => {
  const r = fixtureResult();
  return {
    ...r,
    planSet: { ...r.planSet, name: hostileName },
    items: r.items.map((item, i) =>
      i === 0 ? { ...item, description: 'INLET\u0000\u0008 TYPE\u000B C\uFFFE\uFFFF \uD800x\uDC00 😀 & tab\there' } : item,
    ),
    sheets: r.sheets.map((s, i) => (i === 0 ? { ...s, title: 'COVER\u001F SHEET' } : s)),
  };
};

describe('schedule workbook', { timeout: 120_000 }, () => {
  let dir: string;
  const files: Record<string, string> = {};
  const inspected: Record<string, Inspected> = {};
  const csv: Record<string, Record<string, string>> = {};
  let example: TakeoffResult;

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'varnolt-xlsx-'));
    example = (await takeoffInNode(examplePlanSet)).result;
    const results: Record<string, TakeoffResult> = {
      fixture: fixtureResult(),
      example,
      hostile: hostile(),
      empty: fixtureResult({ items: [], conflicts: [], areas: [] }),
    };
    for (const [name, result] of Object.entries(results)) {
      files[name] = join(dir, `${name}.xlsx`);
      writeFileSync(files[name], await buildScheduleXlsx(result));
      const json = execFileSync('/usr/bin/python3', [inspector, files[name]], { encoding: 'utf8' });
      inspected[name] = JSON.parse(json) as Inspected;
    }
    // Every sheet of every workbook as LibreOffice shows its cells (en-US).
    const out = join(dir, 'csv');
    const lo = spawnSync(
      'soffice',
      [
        '--headless',
        `-env:UserInstallation=file://${join(dir, 'lo-profile')}`,
        '--convert-to',
        'csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1',
        '--outdir',
        out,
        ...Object.values(files),
      ],
      { encoding: 'utf8', timeout: 300_000 },
    );
    if (lo.status !== 0) throw new Error(`LibreOffice failed: ${lo.stderr}`);
    for (const f of readdirSync(out)) {
      const [book, sheet] = f.replace(/\.csv$/, '').split(/-(.*)/s);
      (csv[book] ??= {})[sheet] = readFileSync(join(out, f), 'utf8');
    }
  }, 400_000);

  afterAll(() => {
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  const sheetNames = ['Schedule', 'Conflicts', 'Site data', 'Sheet index'];
  const widths: Record<string, number[]> = {
    Schedule: [5, 10, 20, 32, 18, 30, 10, 6, 9, 46, 18, 34],
    Conflicts: [7, 60, 26, 60, 16, 70],
    'Site data': [36, 14, 10, 44],
    'Sheet index': [7, 10, 44, 16, 10, 12],
  };
  const letters = 'ABCDEFGHIJKL';

  it.each(['fixture', 'example'])('gives the %s result the four framed sheets', (name) => {
    const book = inspected[name];
    expect(book.sheets).toEqual(sheetNames);
    expect(book.props.creator).toBe('Varnolt · Powered by Tovik OS');
    expect(book.props.title).toBe(`Schedule — ${name === 'fixture' ? 'Bramholt Lot F' : example.planSet.name}`);
    for (const title of sheetNames) {
      const s = book[title];
      const n = widths[title].length;
      const last = letters[n - 1];
      expect(s.merged, title).toEqual([`A1:${last}1`, `A2:${last}2`]);
      expect(s.freeze, title).toBe('A5');
      expect(s.widths, title).toEqual(Object.fromEntries(widths[title].map((w, i) => [letters[i], w])));
      expect([s.orientation, s.fitToPage, s.fitToWidth, s.fitToHeight], title).toEqual(['landscape', true, 1, 0]);
      expect(s.header, title).toEqual({
        left: name === 'fixture' ? 'Bramholt Lot F' : example.planSet.name,
        center: null,
        right: 'Draft count for estimator review',
      });
      expect(s.footer, title).toEqual({ left: `Varnolt · ${title}`, center: 'Powered by Tovik OS', right: 'Page &P of &N' });
      expect(s.cells.A1.v).toContain(`Varnolt — ${title} — `);
      expect(s.cells.A1.font).toEqual({ name: 'Georgia', size: 14, b: false, i: false, color: null });
      expect(s.cells.A2).toMatchObject({
        v: 'Draft count for estimator review; verify all quantities and dimensions against plans before bidding.',
        font: { name: 'Calibri', size: 9, b: false, i: true, color: 'FF69726E' },
      });
      expect(s.row4height).toBe(22);
      for (let c = 0; c < n; c++) {
        expect(s.cells[`${letters[c]}4`], `${title} ${letters[c]}4`).toMatchObject({
          font: { b: true, color: 'FF141414' },
          fill: ['solid', 'FFF7F4EC'],
          bottom: ['medium', 'FFB08D3F'],
          align: ['center', true],
        });
      }
      expect(s.autofilter, title).toBe(title === 'Schedule' ? 'A4:L4' : null);
    }
  });

  it('writes the items, totals, conflicts, site data and sheets of the fixture', () => {
    const { Schedule: s, Conflicts: c, 'Site data': d, 'Sheet index': x } = inspected.fixture;
    const thin: [string, string] = ['thin', 'FFE6E1D6'];
    // Cells of the edge cases: [sheet, cell, what it must hold].
    const cases: [SheetInfo, string, CellInfo][] = [
      [s, 'A5', { v: 1, t: 'n', bottom: thin, align: ['top', true] }],
      [s, 'C5', { v: 'Drainage structures' }],
      [s, 'G5', { v: 3, fmt: '#,##0' }],
      [s, 'J5', { bottom: thin }], // OK without reason or note: empty but bordered
      [s, 'K5', { v: 'C-4.0, C-3.0' }],
      [s, 'L5', { v: 'C-4.0 @ 10.2 in right, 8.4 in down' }],
      [s, 'G6', { v: 245.5, fmt: '#,##0.00', fill: ['solid', 'FFFBEFD5'] }],
      [s, 'I6', { v: 'VERIFY', font: { name: null, size: null, b: true, i: false, color: 'FF8A5A00' } }],
      [s, 'J6', { v: 'Length read from a call-out · Check against the profile' }],
      [s, 'F6', { fill: ['solid', 'FFFBEFD5'] }], // filled across all twelve columns, empty cells too
      [s, 'G7', { v: 1234, fmt: '#,##0' }],
      [s, 'L13', { bottom: thin, fill: ['solid', 'FFFBEFD5'] }], // no location: empty
      [s, 'C15', { v: 'Totals by category', font: { name: null, size: null, b: true, i: false, color: null } }],
      [s, 'G17', { v: 245.5, t: 'n' }],
      [s, 'J17', { v: '1 row to verify' }],
      [s, 'G18', { v: '2 EA · 120 LF', t: 's' }],
      [s, 'H18', { v: 'EA/LF' }],
      [s, 'J18', { v: '2 rows to verify' }],
      [s, 'D19', { v: 'None in this set' }],
      [s, 'G20', { v: 43560, t: 'n' }],
      [s, 'H20', { v: 'SF removed' }],
      [s, 'J26', { v: '1 row to verify · 1 to measure' }],
      [c, 'A5', { v: 'C-01', font: { name: null, size: null, b: true, i: false, color: 'FFB3261E' }, bottom: thin }],
      [c, 'B5', { v: 'Pond A bottom is EL 98.50 on C-3.1 but EL 98.00 on C-3.0' }],
      [c, 'D5', { v: 'C-3.1 @ 12.4 in right, 10.1 in down\nC-3.1 @ 25.0 in right, 18.3 in down' }],
      [c, 'E5', { v: '0.5 FT' }],
      [c, 'C6', { v: 'EL 98.00', align: ['top', true] }],
      [c, 'C7', { v: 'EL 99.00' }],
      [c, 'A8', { v: 'C-02' }],
      [c, 'D9', { bottom: thin }], // a value without a place
      [d, 'B5', { v: 125452.8, t: 'n', fmt: '#,##0.##' }],
      [d, 'B6', { v: 43560, t: 'n', fmt: '#,##0' }], // a whole value: no trailing point
      [d, 'D7', { v: 'C-2.0 @ 30.0 in right, 3.0 in down' }],
      [x, 'A5', { v: 1, t: 'n' }],
      [x, 'F5', { v: '36 x 24' }],
      [x, 'E17', { v: 'vector' }],
      [x, 'E18', { v: 'scanned' }],
      [x, 'B18', { v: 'Page 14' }],
      [x, 'D18', { bottom: thin }], // no scale
    ];
    for (const [sheet, cell, want] of cases) expect(sheet.cells[cell], cell).toMatchObject(want);
    for (const cell of ['F5', 'H7', 'I5']) expect(s.cells[cell]?.fill, cell).not.toEqual(['solid', 'FFFBEFD5']);
    expect(Object.keys(c.cells).filter((k) => /^[ABEF]6$/.test(k) && c.cells[k].v !== undefined)).toEqual([]);
    expect(s.cells.A15).toBeUndefined(); // the totals are not bordered
    expect(s.cells.C16.bottom).toBeUndefined();
    expect(s.cells.G16.fmt).toBeUndefined();
  });

  it('shows numbers as LibreOffice formats them', () => {
    const rows = (sheet: string) => csv.fixture[sheet].split('\n');
    expect(rows('Schedule')[4]).toBe(
      '1,S-1,Drainage structures,TYPE C CURB INLET,4 FT DIA,,3,EA,OK,,"C-4.0, C-3.0","C-4.0 @ 10.2 in right, 8.4 in down"',
    );
    expect(rows('Schedule')[5]).toContain(',245.50,LF,VERIFY,');
    expect(rows('Schedule')[6]).toContain(',"1,234",LF,');
    expect(rows('Site data').slice(4, 7)).toEqual([
      'Total Site Area,"125,452.8",SF,"C-0.0 @ 28.0 in right, 12.0 in down"',
      'Impervious Area,"43,560",SF,"C-0.0 @ 28.0 in right, 12.5 in down"',
      'Parking,42,SPACES,"C-2.0 @ 30.0 in right, 3.0 in down"',
    ]);
    expect(Object.keys(csv.example).sort()).toEqual([...sheetNames].sort());
    expect(csv.hostile.Schedule).toContain('INLET TYPE C x 😀 & tab\there');
  });

  it("writes the example set's rows and sheets, and empty lists with their notes", () => {
    const { Schedule: s, Conflicts: c, 'Site data': d, 'Sheet index': x } = inspected.example;
    const n = example.items.length;
    expect(n).toBeGreaterThan(0);
    expect(s.cells.A5.v).toBe(1);
    expect(s.cells[`A${4 + n}`].v).toBe(n);
    expect(s.cells[`C${6 + n}`].v).toBe('Totals by category'); // after one empty row
    expect(s.cells[`C${7 + n}`].v).toBe(example.totals[0].label);
    expect(c.cells.A5.v).toBe(example.conflicts[0].id);
    expect(c.cells.B5.v).toBe(example.conflicts[0].headline);
    expect(d.cells.B5.v).toBe(example.areas[0].value);
    const rows = example.sheets.map((_, i) => [1, 2, 3, 4, 5, 6].map((col) => x.cells[`${letters[col - 1]}${5 + i}`]?.v));
    expect(rows[0]).toEqual([1, 'C-0.0', 'COVER SHEET', 'N.T.S.', 'vector', '36 x 24']);
    expect(rows[12]).toEqual([13, 'C-8.0', 'CONSTRUCTION DETAILS', 'N.T.S.', 'vector', '36 x 24']); // turned 90 degrees
    expect(rows[13]).toEqual([14, 'Page 14', undefined, undefined, 'scanned', '36 x 24']);
    const empty = inspected.empty;
    expect(empty.Schedule.cells.C6.v).toBe('Totals by category');
    expect(empty.Schedule.cells.A5).toBeUndefined();
    expect(empty.Conflicts.cells.B5.v).toBe('No conflicts found between sheets.');
    expect(empty['Site data'].cells.A5.v).toBe('No tabulated site data in this set.');
  });

  it('opens clean with control characters, lone surrogates and "&" in its texts', () => {
    for (const name of Object.keys(files)) {
      const parts = join(dir, `${name}-parts`);
      execFileSync('unzip', ['-q', '-o', files[name], '-d', parts]);
      const xml = execFileSync('find', [parts, '-type', 'f', '(', '-name', '*.xml', '-o', '-name', '*.rels', ')'], {
        encoding: 'utf8',
      })
        .trim()
        .split('\n');
      expect(xml.length, name).toBeGreaterThanOrEqual(12);
      const lint = spawnSync('xmllint', ['--noout', ...xml], { encoding: 'utf8' });
      expect(lint.stderr, name).toBe('');
      expect(lint.status, name).toBe(0);
    }
    const { Schedule: s, 'Sheet index': x } = inspected.hostile;
    expect(s.cells.D5.v).toBe('INLET TYPE C x 😀 & tab\there');
    expect(x.cells.C5.v).toBe('COVER SHEET');
    expect(s.cells.A1.v).toBe(`Varnolt — Schedule — ${xmlSafe(hostileName)}`);
    // The header doubles every "&" of the name and keeps within Excel's 255.
    const raw = readFileSync(join(dir, 'hostile-parts/xl/worksheets/sheet1.xml'), 'utf8');
    const header = /<oddHeader>(.*?)<\/oddHeader>/s.exec(raw)?.[1].replaceAll('&amp;', '&') ?? '';
    expect(header.length).toBe(255);
    expect(header).toMatch(/^&LLot 7 && 8 Ø&&&&&& Long name /);
    expect(header.endsWith('&RDraft count for estimator review')).toBe(true);
  });

  it.each([
    ['A & B', 10, 'A && B'],
    ['&&&', 5, '&&&&'], // never half of a doubled "&"
    ['ab😀', 3, 'ab'], // never half of a surrogate pair
    ['a\u0007b\uDFFFc', 10, 'abc'],
  ])('writes %j for a header in %i characters as %j', (text, room, want) => {
    expect(headerFooterText(text, room)).toBe(want);
  });
});
