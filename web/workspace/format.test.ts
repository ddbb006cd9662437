// The workspace's formatters, and that the two rules the engine also applies
// (title case and tenths) write what the engine module writes.
import { beforeAll, describe, expect, it } from 'vitest';

import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';
import { enUs, fixed1, formatElapsed, formatLocationShort, quantityText, sizeText, titleCase } from './format';

describe('formatElapsed', () => {
  it.each([
    [0, '0.0 s'],
    [1_050, '1.1 s'], // an exact half goes up
    [42_000, '42.0 s'],
    [59_949, '59.9 s'],
    [59_999, '60.0 s'], // still below a minute, so written in seconds
    [60_000, '1 min 0 s'],
    [61_400, '1 min 1 s'],
    [65_000, '1 min 5 s'],
    [119_499, '1 min 59 s'],
    [119_600, '2 min 0 s'], // the seconds round up into the next minute
    [3_725_000, '62 min 5 s'],
  ])('%d ms is %s', (ms, text) => {
    expect(formatElapsed(ms)).toBe(text);
  });
});

describe('titleCase and locations', () => {
  let engine: Vocabulary;
  beforeAll(async () => {
    engine = await loadVocabulary();
  });

  const texts = [
    'SITE PLAN',
    'GRADING-PLAN',
    '(EXISTING) TREES',
    '',
    '  two\tspaces\nand lines',
    'no\u00a0break _under 2nd',
    'ÉTÉ ÖSTRA ÆRØ',
    'C-3.1 DETAIL/SECTION',
  ];

  it('gives the examples and agrees with the engine', () => {
    expect(['SITE PLAN', 'GRADING-PLAN', '(EXISTING) TREES'].map(titleCase)).toEqual([
      'Site Plan',
      'Grading-plan',
      '(existing) Trees',
    ]);
    for (const t of texts) expect(titleCase(t), JSON.stringify(t)).toBe(engine.titleCase(t));
  });

  it('writes tenths as the engine does, halves upwards and no "-0.0"', () => {
    const values = [0, -0, 0.05, 0.25, 0.35, 1.05, 4.35, 12, 12.45, 36.05, -0.04, -0.05, -0.06, -2.25, 999.95];
    for (let i = 0; i < 300; i++) values.push(i * 0.05, i * 0.15 + 0.05, -i * 0.05);
    for (const v of values) expect(fixed1(v), `${v}`).toBe(engine.fixed1(v));
  });

  it.each([
    [{ sheet: 'C-3', inX: 12.4, inY: 8 }, 'C-3 · 12.4 in right, 8.0 in down'],
    [{ sheet: 'Page 5 (2)', inX: 0.25, inY: 36.05 }, 'Page 5 (2) · 0.3 in right, 36.1 in down'],
  ])('writes %o as %s', (loc, text) => {
    expect(formatLocationShort(loc)).toBe(text);
  });
});

describe('quantities and sizes', () => {
  it.each([
    [1234.5, '1,234.5'],
    [1250, '1,250'],
    [0.1 + 0.2, '0.3'],
    [2.0005, '2.001'], // at most three decimals
    [1_000_000, '1,000,000'],
  ])('%d in en-US form is %s', (value, text) => {
    expect(enUs(value)).toBe(text);
  });

  it.each([
    [{ quantity: 1250, quantityKnown: true, unit: 'LF' }, '1,250 LF'],
    [{ quantity: 0, quantityKnown: false, unit: 'EA' }, 'not stated on the plans'],
    [{ quantity: 3, quantityKnown: false, unit: 'EA' }, 'not stated on the plans'],
  ])('an item of %j reads %s', (item, text) => {
    expect(quantityText(item)).toBe(text);
  });

  it.each([
    [734_003, '0.70 MB'],
    [1_048_576, '1.00 MB'],
    [1_048_577, '1.0 MB'],
    [5_452_595, '5.2 MB'],
    [0, '0.00 MB'],
    [undefined, '\u2014'],
  ])('%s bytes show as %s', (bytes, text) => {
    expect(sizeText(bytes)).toBe(text);
  });
});
