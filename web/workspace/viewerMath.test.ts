// The sheet viewer's zoom steps, page labels, canvas size and focus box.
import { describe, expect, it } from 'vitest';

import { canvasSize, focusPlace, indexPagesIn, pageLabel, VIEWER, zoomIn, zoomOut, zoomText, zoomToFocus } from './viewerMath';

const steps = (from: number, step: (z: number) => number, n: number) => {
  const shown: string[] = [];
  for (let z = from, i = 0; i < n; i++) shown.push(zoomText((z = step(z))));
  return shown;
};

describe('zoom steps', () => {
  it.each([
    ['in from fit', 1, zoomIn, 7, ['150%', '225%', '338%', '506%', '759%', '800%', '800%']],
    ['out from fit', 1, zoomOut, 3, ['67%', '50%', '50%']],
    ['in from a focus', zoomToFocus(1), zoomIn, 4, ['300%', '450%', '675%', '800%']],
  ] as const)('%s', (_, from, step, n, shown) => {
    expect(steps(from, step, n)).toEqual(shown);
  });

  it('a focus raises the zoom to 200 % and keeps a higher one', () => {
    expect([zoomToFocus(0.5), zoomToFocus(2), zoomToFocus(3.375)]).toEqual([2, 2, 3.375]);
  });
});

describe('page labels', () => {
  const labels = ['C-1 · Cover', 'C-2'];
  it.each([
    [0, 1, 'Index'],
    [1, 1, 'C-1 · Cover'],
    [2, 1, 'C-2'],
    [3, 1, 'Page 4'], // no label for that sheet
    [0, 2, 'Index 1'],
    [1, 2, 'Index 2'],
    [2, 2, 'C-1 · Cover'],
  ])('page %d with %d index page(s) is %s', (p, indexCount, label) => {
    expect(pageLabel(p, indexCount, labels)).toBe(label);
  });

  it('counts the index pages of a version stored without the count: the pages in front of one a sheet', () => {
    expect([indexPagesIn(15, 14), indexPagesIn(29, 27), indexPagesIn(14, 14)]).toEqual([1, 2, 1]);
  });
});

describe('the canvas', () => {
  // A 36 × 24 in sheet, and a letter page standing up.
  const SHEET = [36 * 72, 24 * 72] as const;
  const LETTER = [612, 792] as const;
  const zooms = [0.5, 1, 1.5, 2, 3.375, 5.0625, 7.59375, 8];

  it.each([
    ['a sheet on a 1440-pixel window', SHEET, 776],
    ['a sheet on a phone', SHEET, 358],
    ['a letter page on a wide stage', LETTER, 2400],
  ] as const)('%s: every zoom step fits the caps and keeps its full CSS size', (_, [w, h], stage) => {
    for (const dpr of [1, 2, 3])
      for (const zoom of zooms) {
        const c = canvasSize(w, h, stage, zoom, dpr);
        expect(c.width * c.height, `${zoom} at ${dpr}`).toBeLessThanOrEqual(VIEWER.maxCanvasPixels);
        expect(Math.max(c.width, c.height)).toBeLessThanOrEqual(VIEWER.maxCanvasSide);
        expect(c.cssWidth).toBe(Math.floor((stage - 2) * zoom));
        expect(c.cssHeight).toBe(Math.floor(((stage - 2) * zoom * h) / w));
        expect(c.ratio).toBeGreaterThan(0);
        expect(c.ratio).toBeLessThanOrEqual(2);
      }
  });

  it('draws at the screen’s pixel ratio up to 2 while the page is small', () => {
    expect(canvasSize(2592, 1728, 776, 1, 1)).toMatchObject({ width: 774, height: 516, cssWidth: 774, ratio: 1 });
    expect(canvasSize(2592, 1728, 776, 1, 2)).toMatchObject({ width: 1548, height: 1032, ratio: 2 });
    expect(canvasSize(2592, 1728, 776, 1, 3)).toMatchObject({ width: 1548, ratio: 2 });
    expect(canvasSize(2592, 1728, 776, 1, 0).ratio).toBe(1); // unknown ratio
  });

  it('at 800 % on a wide window draws fewer device pixels than CSS pixels, not none', () => {
    const c = canvasSize(2592, 1728, 776, 8, 2);
    expect(c.cssWidth).toBe(6192);
    expect(c.ratio).toBeLessThan(1);
    expect(c.width).toBeGreaterThan(4000);
  });
});

describe('the focus box', () => {
  it.each([
    [2, 80, 44],
    [1, 80, 44], // never smaller than at 200 %
    [8, 320, 176],
  ])('at zoom %d is %d × %d and centred on the spot', (zoom, width, height) => {
    const scale = 0.5 * zoom;
    const p = focusPlace(10, 5, scale, zoom, { width: 600, height: 400 });
    const [x, y] = [10 * 72 * scale, 5 * 72 * scale];
    expect([p.width, p.height]).toEqual([width, height]);
    expect([p.left + p.width / 2, p.top + p.height / 2]).toEqual([x, y]);
    expect([p.scrollLeft, p.scrollTop]).toEqual([Math.max(0, x - 300), Math.max(0, y - 200)]);
  });

  it('does not scroll before the paper’s top-left corner', () => {
    expect(focusPlace(0.5, 0.5, 1, 2, { width: 600, height: 400 })).toMatchObject({ scrollLeft: 0, scrollTop: 0 });
  });
});
