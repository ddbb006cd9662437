// How each change of view moves the workspace: what a pick, a choice of set
// or version, a run and the narrow screen's back bar keep and clear.
import { describe, expect, it } from 'vitest';

import type { Conflict, Location, TakeoffItem } from '../engine/records';
import { changeView, type ViewChange, type WorkspaceView } from './workspaceView';

const loc = (page: number, inX: number, inY: number) => ({ page, inX, inY }) as Location;
const item = (n: number, locs: Location[]) => ({ n, locs }) as TakeoffItem;
const conflict = (id: string, locs: Location[]) => ({ id, values: [{ locs }] }) as unknown as Conflict;

// Oak Street v2 on the schedule tab, item 12 picked, the viewer on its spot.
const picked: WorkspaceView = {
  chosenSet: 'oak',
  chosenVersion: 2,
  tab: 'schedule',
  selection: { kind: 'item', n: 12 },
  focus: { page: 1, inX: 3, inY: 4.5, tone: 'gold' },
  phoneItemView: false,
};

describe('changes of view', () => {
  it.each<[string, ViewChange, Partial<WorkspaceView>]>([
    [
      'picking an item selects it and points at its first spot, on the same tab',
      { type: 'selectItem', item: item(3, [loc(2, 1, 2), loc(4, 0, 0)]) },
      { selection: { kind: 'item', n: 3 }, focus: { page: 2, inX: 1, inY: 2, tone: 'gold' } },
    ],
    [
      'an item without a location moves no focus',
      { type: 'selectItem', item: item(3, []) },
      { selection: { kind: 'item', n: 3 } },
    ],
    [
      'picking a conflict points at its first value’s first spot in the flag tone',
      { type: 'selectConflict', conflict: conflict('C-02', [loc(0, 5, 6)]) },
      { selection: { kind: 'conflict', id: 'C-02' }, focus: { page: 0, inX: 5, inY: 6, tone: 'flag' } },
    ],
    [
      '"Show on sheet" points the viewer and goes to the overlay, the selection kept',
      { type: 'showOnSheet', loc: loc(7, 1, 1), tone: 'flag' },
      { tab: 'overlay', focus: { page: 7, inX: 1, inY: 1, tone: 'flag' } },
    ],
    [
      'another plan set: its last version, nothing picked, shown alone on a phone',
      { type: 'chooseSet', id: 'elm' },
      { chosenSet: 'elm', chosenVersion: null, selection: null, focus: null, phoneItemView: true },
    ],
    ['a version chip keeps what is picked', { type: 'chooseVersion', n: 1 }, { chosenVersion: 1 }],
    [
      'a run begins on the overlay with nothing picked, the chosen set kept',
      { type: 'runBegan' },
      { tab: 'overlay', selection: null, focus: null, phoneItemView: true },
    ],
    ['a stored run is shown', { type: 'runStored', setId: 'new', n: 1 }, { chosenSet: 'new', chosenVersion: 1 }],
    ['closing a detail clears the selection alone', { type: 'clearSelection' }, { selection: null }],
    ['the header’s Help opens help', { type: 'toggleHelp' }, { tab: 'help' }],
    ['the menu’s Help opens help on a phone too', { type: 'helpFromMenu' }, { tab: 'help', phoneItemView: true }],
  ])('%s', (_, change, moved) => {
    expect(changeView(picked, change)).toEqual({ ...picked, ...moved });
  });

  it('leaves help for the overlay on the header’s Help and on the way back to the list', () => {
    const help = { ...picked, tab: 'help' as const, phoneItemView: true };
    expect(changeView(help, { type: 'toggleHelp' }).tab).toBe('overlay');
    expect(changeView(help, { type: 'backToList' })).toEqual({ ...help, tab: 'overlay', phoneItemView: false });
    // Another tab stays as it was.
    expect(changeView({ ...picked, phoneItemView: true }, { type: 'backToList' })).toEqual(picked);
  });
});
