// What the workspace shows for its state: which set and version, the sheet
// labels, and what a selection still points at across versions.
import { describe, expect, it } from 'vitest';

import type { Conflict, TakeoffItem, TakeoffResult } from '../engine/records';
import type { PlanSet, PlanSetVersion } from '../runs/planSetStore';
import { deriveShown, isFirstRun, planSetCount, type Selection } from './workspaceState';

const result = (items: number[], conflicts: string[], sheets: [string, string][] = []) =>
  ({
    sheets: sheets.map(([label, title], page) => ({ page, label, title })),
    items: items.map((n) => ({ n }) as TakeoffItem),
    conflicts: conflicts.map((id) => ({ id }) as Conflict),
  }) as TakeoffResult;
const version = (n: number, r: TakeoffResult) => ({ n, result: r }) as PlanSetVersion;
const set = (id: string, versions: PlanSetVersion[]) => ({ id, versions }) as PlanSet;

// Oak Street: v1 counts items 1–12 and one conflict, v3 only items 1–5.
const oak = set('oak', [
  version(
    1,
    result(
      [...Array(12).keys()].map((i) => i + 1),
      ['C-01'],
    ),
  ),
  version(3, result([1, 2, 3, 4, 5], [])),
]);
const elm = set('elm', [
  version(
    1,
    result(
      [1],
      [],
      [
        ['C-1', 'SITE PLAN'],
        ['C-2', ''],
        ['C-1 (2)', '(EXISTING) TREES'],
      ],
    ),
  ),
]);

describe('the shown set and version', () => {
  it.each([
    ['nothing chosen: the first set, its last version', null, null, 'oak', 3],
    ['a chosen set and version', 'oak', 1, 'oak', 1],
    ['a chosen version the set lacks: its last', 'oak', 2, 'oak', 3],
    ['a chosen set the list lacks: the first', 'gone', null, 'oak', 3],
    ['another set, the version number kept', 'elm', 1, 'elm', 1],
  ] as const)('%s', (_, chosenSet, chosenVersion, setId, n) => {
    const shown = deriveShown([oak, elm], chosenSet, chosenVersion, null);
    expect([shown.set?.id, shown.version?.n]).toEqual([setId, n]);
  });

  it('shows nothing for an empty list or a set without versions', () => {
    for (const sets of [[], [set('new', [])]]) {
      const shown = deriveShown(sets, null, null, { kind: 'item', n: 1 });
      expect([shown.version, shown.result, shown.item, shown.indexCount, shown.sheetLabels]).toEqual([
        null,
        null,
        null,
        null,
        [],
      ]);
    }
  });

  it("takes the index pages as the version's run counted them, none for a version stored without", () => {
    const counted = { ...version(1, result([1], [])), indexCount: 2 };
    expect(deriveShown([set('big', [counted])], null, null, null).indexCount).toBe(2);
    expect(deriveShown([oak], null, null, null).indexCount).toBeNull();
  });

  it('labels the sheets with their titles in title case', () => {
    expect(deriveShown([elm], null, null, null).sheetLabels).toEqual(['C-1 · Site Plan', 'C-2', 'C-1 (2) · (existing) Trees']);
  });
});

describe('the selection across version chips', () => {
  const item12: Selection = { kind: 'item', n: 12 };
  const conflict: Selection = { kind: 'conflict', id: 'C-01' };

  it('keeps item 12 by number while the shown version holds one', () => {
    const v1 = deriveShown([oak], 'oak', 1, item12);
    expect(v1.item).toBe(oak.versions[0].result.items[11]);
    expect(v1.conflict).toBeNull();
    // v3 has no item 12: no selection, so the inspector shows the run panel.
    expect(deriveShown([oak], 'oak', 3, item12).item).toBeNull();
  });

  it('finds a conflict by id, and only a conflict', () => {
    expect(deriveShown([oak], 'oak', 1, conflict).conflict?.id).toBe('C-01');
    expect(deriveShown([oak], 'oak', 3, conflict).conflict).toBeNull();
    // A conflict selection never selects an item.
    expect(deriveShown([oak], 'oak', 1, conflict).item).toBeNull();
  });
});

describe('counts', () => {
  it('names the number of plan sets and knows the first run', () => {
    expect([0, 1, 2].map(planSetCount)).toEqual(['0 plan sets', '1 plan set', '2 plan sets']);
    const none = deriveShown([], null, null, null);
    expect(isFirstRun(none, false, 0, 'overlay')).toBe(true);
    expect(isFirstRun(none, false, 0, 'help')).toBe(false); // "?" shows help and the rail
    expect(isFirstRun(none, true, 0, 'overlay')).toBe(false); // a run shows its working entry
    expect(isFirstRun(deriveShown([set('new', [])], null, null, null), false, 1, 'overlay')).toBe(false);
  });
});
