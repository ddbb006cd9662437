import { afterEach, describe, expect, it, vi } from 'vitest';

import { addEscapeLayer } from './escapeLayers';
import { placeTour, readTourSeen, tourSeenKey, writeTourSeen } from './tour';

const win = { width: 1280, height: 900 };
const box = (left: number, top: number, width: number, height: number) => ({ left, top, width, height });

describe('placeTour', () => {
  it.each([
    ['under its target', box(100, 50, 200, 40), win, { top: 100, left: 100 }],
    ['no lower than 190 px above the bottom', box(100, 800, 200, 60), win, { top: 710, left: 100 }],
    ['clear of the right edge', box(1200, 50, 60, 40), win, { top: 100, left: 940 }],
    ['at 12 px in a window narrower than 352 px', box(40, 50, 60, 40), { width: 340, height: 700 }, { top: 100, left: 12 }],
    ['in the middle without a target', null, win, { top: 370, left: 480 }],
  ])('puts the card %s', (_what, target, size, card) => {
    expect(placeTour(target, size).card).toEqual(card);
  });

  it('outlines the target 4 px outside it, and draws no outline without one', () => {
    expect(placeTour(box(100, 50, 200, 40), win).outline).toEqual(box(96, 46, 208, 48));
    expect(placeTour(null, win).outline).toBeNull();
  });
});

describe("the tour's seen flag", () => {
  const store = (value: string | null, broken = false) => {
    const items = new Map<string, string>(value === null ? [] : [[tourSeenKey('varnolt'), value]]);
    const fail = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    return {
      items,
      getItem: broken ? fail : (k: string) => items.get(k) ?? null,
      setItem: broken ? fail : (k: string, v: string) => void items.set(k, v),
      removeItem: broken ? fail : (k: string) => void items.delete(k),
    };
  };

  it.each([
    ['"done"', store('done'), true],
    ['any other value', store('Done'), false],
    ['nothing', store(null), false],
    ['a storage that cannot be read', store('done', true), false],
  ])('counts %s as seen: %s', (_what, s, seen) => {
    expect(readTourSeen(s, 'varnolt')).toBe(seen);
  });

  it('stores "done" under the product\'s key, removes it on reset, and ignores a storage that refuses', () => {
    expect(tourSeenKey('varnolt')).toBe('tovikos.varnolt.tovikmarks.v1');
    const s = store(null);
    writeTourSeen(s, 'varnolt', true);
    expect([...s.items]).toEqual([['tovikos.varnolt.tovikmarks.v1', 'done']]);
    writeTourSeen(s, 'varnolt', false);
    expect(s.items.size).toBe(0);
    expect(() => writeTourSeen(store(null, true), 'varnolt', true)).not.toThrow();
  });
});

describe('Escape over layers', () => {
  afterEach(() => vi.unstubAllGlobals());
  const press = (key: string) => window.dispatchEvent(Object.assign(new Event('keydown'), { key }));

  it('closes only the topmost open layer, the latest among equals, one per press', () => {
    vi.stubGlobal('window', new EventTarget());
    const closed: string[] = [];
    const layers: Record<string, () => void> = {};
    const open = (name: string, z: number) => (layers[name] = addEscapeLayer(z, () => (closed.push(name), layers[name]())));
    open('tour', 950);
    open('menu', 61); // opened later, drawn beneath the tour
    open('sheet', 61);
    press('Enter');
    expect(closed).toEqual([]);
    press('Escape');
    expect(closed).toEqual(['tour']);
    press('Escape');
    press('Escape');
    expect(closed).toEqual(['tour', 'sheet', 'menu']);
    press('Escape'); // nothing open: nothing happens
    expect(closed).toHaveLength(3);
  });
});
