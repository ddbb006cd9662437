import { describe, expect, it } from 'vitest';

import { items, siteFixture } from './testing/siteFixture';
import {
  labelFade,
  landedItems,
  landTimes,
  layerShown,
  quantitySummary,
  terrainRise,
  walkBeats,
  walkCaption,
  walkCounterRows,
  walkDuration,
  walkScript,
} from './timeline';

const product = { PRODUCT_NAME: 'Varnolt', POWERED_BY: 'Powered by Tovik OS' };

describe('walk length and beats', () => {
  it.each([
    [0, 30],
    [80, 30],
    [81, 30.375],
    [120, 45],
    [160, 60],
    [200, 60],
  ])('%i items give a walk of %f s', (n, seconds) => {
    expect(walkDuration(siteFixture({ placed: items('drainage', n) }))).toBe(seconds);
  });

  it('scales every beat with the length and ends the last just past the walk', () => {
    const beats = walkBeats(siteFixture(), 45);
    expect(beats.map((b) => [b.at, b.until])).toEqual([
      [0, 4.5],
      [4.5, 10.5],
      [10.5, 16.5],
      [16.5, 24],
      [24, 30],
      [30, 36],
      [36, 40.5],
      [40.5, 45.015],
    ]);
  });

  const conflict = { kind: 'conflict' as const, id: 'C-01', label: 'Rim', headline: '', x: 1, y: 1, values: 'a vs b' };
  const asphalt = { category: 'asphalt' as const, label: 'Asphalt', display: '34,780 SF', placed: 1 };
  it.each([
    [
      'with a plate, an asphalt count and a conflict',
      { ...siteFixture({ landmarks: [conflict] }), counts: [asphalt] },
      'C-2. Built from your sheets.',
      'Paving: 34,780 SF.',
      '1 places the sheets disagree.',
    ],
    [
      'without a plate or an asphalt count',
      siteFixture({ plate: false }),
      'Built from your sheets.',
      'Paving.',
      '0 places the sheets disagree.',
    ],
  ])('captions a walk %s', (_, model, first, fourth, seventh) => {
    const beats = walkBeats(model, 30);
    expect([beats[0].caption, beats[3].caption, beats[6].caption]).toEqual([first, fourth, seventh]);
  });

  it('turns the last caption to the list at 55 % of the last beat', () => {
    const beats = walkBeats(siteFixture(), 30);
    expect(walkCaption(beats, 28.6, 30)).toBe('Every count, on the list.');
    expect(walkCaption(beats, 28.7, 30)).toBe('Open the quantity list →');
    expect(walkCaption(beats, 30, 30)).toBe('Open the quantity list →');
    expect(walkCaption([], 3, 30)).toBeNull();
  });
});

describe('landing', () => {
  const model = siteFixture({ placed: [...items('drainage', 4), ...items('door', 1), ...items('signs', 2)] });
  const beats = walkBeats(model, 30);

  it("lands a beat's items one at a time, the last exactly at its end", () => {
    const times = landTimes(model, beats);
    expect([1, 2, 3, 4].map((n) => times.get(n))).toEqual([8, 9, 10, 11]);
    // At its own instant each item is in the landed set, not a moment before.
    for (const n of [1, 2, 3, 4]) {
      const t = times.get(n)!;
      expect(landedItems(model, beats, t).has(n)).toBe(true);
      expect(landedItems(model, beats, t - 1e-6).has(n)).toBe(false);
    }
  });

  it('never lands a door and never marks its row done', () => {
    const model2 = { ...model, counts: [{ category: 'door' as const, label: 'Doors', display: '1 EA', placed: 1 }] };
    const all = landedItems(model2, beats, 30);
    expect(all.has(5)).toBe(false);
    expect(landTimes(model2, beats).has(5)).toBe(false);
    expect(walkCounterRows(model2, all)).toEqual([{ category: 'door', label: 'Doors', display: '—', done: false }]);
  });

  it('fades a label in over a quarter second and keeps it', () => {
    expect([labelFade(undefined, 5), labelFade(8, 7.9), labelFade(8, 8.125), labelFade(8, 20)]).toEqual([0, 0, 0.5, 1]);
  });

  it('switches layers on at their beat and keeps them on; the terrain rises through its beat', () => {
    expect([layerShown(beats, 2.9, 'terrain'), layerShown(beats, 3, 'terrain'), layerShown(beats, 29, 'water')]).toEqual([
      false,
      true,
      true,
    ]);
    expect([terrainRise(beats, 2), terrainRise(beats, 5), terrainRise(beats, 8)]).toEqual([0, 0.5, 1]);
    expect(terrainRise([], 0)).toBe(1);
  });
});

describe('counter texts', () => {
  const it_ = (quantity: number, unit: string, work: 'new' | 'removal' = 'new', quantityKnown = true) => ({
    quantity,
    unit,
    work,
    quantityKnown,
  });
  it.each([
    [
      'sums by unit and work, new before removal',
      [it_(30, 'LF', 'removal'), it_(1234.567, 'LF'), it_(2, 'EA'), it_(10, 'LF')],
      '1,244.57 LF · 2 EA · 30 LF removed',
    ],
    [
      'counts the items to measure',
      [it_(5, 'EA'), it_(0, 'EA', 'new', false), it_(0, 'EA', 'new', false)],
      '5 EA · 2 to measure',
    ],
    ['only unknown quantities', [it_(0, 'EA', 'new', false)], '1 to measure'],
    ['known quantities summing to 0', [it_(0, 'LF')], 'to measure'],
    ['no items', [], '—'],
  ])('%s', (_, list, text) => {
    expect(quantitySummary(list)).toBe(text);
  });

  it('writes the sub-title from the plate, or the first frame sheet without one', () => {
    const foot = 'Varnolt · Powered by Tovik OS';
    expect(walkScript(siteFixture(), 'Lot F', 30, product)).toMatchObject({
      sub: 'C-2 · 3 contour lines, 0 elevations at 1" = 20\'',
      foot,
    });
    expect(walkScript(siteFixture({ plate: false, contours: 1 }), 'Lot F', 30, product).sub).toBe(
      'C-2 · 1 contour lines, 0 elevations at 1" = 20\'',
    );
  });
});
