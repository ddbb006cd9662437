// The vocabulary as the main thread reads it from the engine module: the
// tables arrive whole and the formatters write what the page's own
// JavaScript writes.
import { beforeAll, describe, expect, it } from 'vitest';

import { colorHex, loadVocabulary, type Vocabulary } from './vocabulary';

describe('shared vocabulary', () => {
  let v: Vocabulary;
  beforeAll(async () => {
    v = await loadVocabulary();
  });

  it('carries the category table, the product texts and the deliverables', () => {
    expect(v.CATEGORIES.map((c) => c.key)).toEqual([
      'drainage',
      'pipe',
      'water',
      'sewer',
      'asphalt',
      'curb',
      'sidewalk',
      'striping',
      'signs',
      'trees',
      'erosion',
      'window',
      'door',
      'opening',
      'reference',
      'other',
    ]);
    expect(v.categoryOf('curb')).toEqual({
      key: 'curb',
      label: 'Curb & gutter',
      unitHint: 'LF',
      family: 'civil',
      color: [0.55, 0.4, 0.22],
    });
    expect(v.categoryOf('no-such-key').key).toBe('other');
    expect(v.PRODUCT_NAME).toBe('Varnolt');
    expect(v.POWERED_BY).toBe('Powered by Tovik OS');
    expect(v.DRAFT_NOTE).toBe(
      'Draft count for estimator review; verify all quantities and dimensions against plans before bidding.',
    );
    expect(v.ENGINE_VERSION).toBe('1.0.0');
    expect(v.DELIVERABLES).toEqual(['Overlay.pdf', 'Schedule.xlsx', 'Discrepancies.md', 'Summary.pdf', 'Walkthrough.mp4']);
    expect(loadVocabulary()).toBe(loadVocabulary()); // read once per thread
  });

  it('writes en-US numbers as Intl.NumberFormat does, ties included', () => {
    const values = [
      0, 1, 12.5, 1234, 1234.567, 2.675, 1.005, -2.675, 1234.565, 0.125, 99.995, 999.999, 0.001, -0.001, 43560, 1e21, 8.345,
      0.045, 2.6749999999,
    ];
    // A sweep of ties and near-ties at every magnitude that quantities take.
    for (let i = 0; i < 400; i++) values.push(Math.round(i * 1234.5 + 5) / 1000, (i * 7919) / 8, i + 0.005, i * 1.015);
    for (const maxDecimals of [2, 3]) {
      const intl = new Intl.NumberFormat('en-US', { maximumFractionDigits: maxDecimals });
      for (const value of values) expect(v.formatEnUs(value, maxDecimals), `${value}`).toBe(intl.format(value));
    }
  });

  it.each([
    [{ sheet: 'C-3', inX: 12, inY: 4.5 }, 'C-3 @ 12.0 in right, 4.5 in down'],
    [{ sheet: 'Page 5', inX: 0.25, inY: 36.05 }, 'Page 5 @ 0.3 in right, 36.1 in down'],
    [{ sheet: 'Ø-1 (2)', inX: 0, inY: 0 }, 'Ø-1 (2) @ 0.0 in right, 0.0 in down'],
  ])('writes the location %o as %s', (loc, text) => {
    expect(v.formatLocation(loc)).toBe(text);
  });

  it('title-cases, writes tenths and shortest numbers', () => {
    expect(v.titleCase('(EXISTING) TREES and_more 2nd')).toBe('(existing) Trees And_more 2nd');
    expect(v.titleCase('GRADING  PLAN\tÉTÉ')).toBe('Grading  Plan\tété');
    expect([36, 24.5, 0.1, 1e21].map(v.shortest)).toEqual(['36', '24.5', '0.1', '1e+21']);
    expect([0.25, 12, -0.04].map(v.fixed1)).toEqual(['0.3', '12.0', '0.0']);
    expect(colorHex(v.categoryOf('drainage').color)).toBe('#1f4d8c');
  });
});
