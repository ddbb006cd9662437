// What the progress view, the conflicts tab and the inspector make of a
// run's stage and a result's records.
import { describe, expect, it } from 'vitest';

import type { Location } from '../engine/records';
import { conflictRows, conflictTitle } from './conflictRows';
import { itemTitle } from './Details';
import { progressRows } from './runSteps';

const at = (sheet: string): Location => ({ page: 0, sheet, x: 0, y: 0, x0: 0, y0: 0, x1: 0, y1: 0, inX: 1, inY: 2, text: '' });

describe('progress rows', () => {
  const states = (step: Parameters<typeof progressRows>[0]['step']) => progressRows({ step }).map((r) => r.state);
  it.each([
    ['read', ['now', null, null, null]],
    ['video', ['done', 'done', 'now', null]],
    ['deliver', ['done', 'done', 'done', 'now']],
    ['done', [null, null, null, null]], // no row for a finished run, none marked
  ] as const)('the step %s marks %j', (step, expected) => {
    expect(states(step)).toEqual(expected);
  });
});

describe('conflict rows', () => {
  it('lists every location of every value, the value only in its first row', () => {
    const rows = conflictRows({
      values: [
        { value: '18', display: '18 in', locs: [at('C-1'), at('C-2'), at('C-3')] },
        { value: '24', display: '24 in', locs: [at('C-4')] },
      ],
    });
    expect(rows.map((r) => [r.display, r.loc?.sheet])).toEqual([
      ['18 in', 'C-1'],
      ['', 'C-2'],
      ['', 'C-3'],
      ['24 in', 'C-4'],
    ]);
  });

  it('keeps a value found nowhere as a row without a place, so both sides show', () => {
    const rows = conflictRows({
      values: [
        { value: '18', display: '18 in', locs: [at('C-1')] },
        { value: '24', display: '24 in', locs: [] },
      ],
    });
    expect(rows.map((r) => [r.display, r.loc?.sheet ?? null])).toEqual([
      ['18 in', 'C-1'],
      ['24 in', null],
    ]);
  });

  it.each([
    [{ attribute: 'Pipe size', subject: 'Storm line A' }, 'Pipe size, Storm line A'],
    [{ attribute: 'Scale', subject: '' }, 'Scale'],
  ])('heads %j as %s', (c, title) => {
    expect(conflictTitle(c)).toBe(title);
  });
});

describe('item titles never show the internal key', () => {
  it.each([
    [{ mark: 'CB-3', description: 'Catch basin' }, 'CB-3 \u2014 Catch basin'],
    [{ mark: '', description: 'Asphalt pavement' }, 'Asphalt pavement'],
  ])('%j is headed %s', (item, title) => {
    expect(itemTitle(item)).toBe(title);
  });
});
