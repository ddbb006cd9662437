import { describe, expect, it } from 'vitest';

import { cutToWidth, declutter, layoutCard, type LabelBox, type LabelCard } from './labels';
import { captionOpacity, overlayMetrics } from './walkOverlay';

// A face where every character is as wide as a tenth of the font's pixel size.
const measureIn = (font: string, text: string) => (Number(/(\d+)px/.exec(font)?.[1]) / 10) * text.length;

describe('label cards', () => {
  it.each([
    ['a short text stays whole', 'CB-4 — Grate inlet', 'CB-4 — Grate inlet'],
    ['a long text is cut and ends in an ellipsis', 'x'.repeat(400), `${'x'.repeat(316)}…`],
    ['a cut text loses its trailing white space', `${'x'.repeat(315)} ${'y'.repeat(284)}`, `${'x'.repeat(315)}…`],
  ])('%s', (_, text, cut) => {
    expect(cutToWidth(text, 1900, (t) => 6 * t.length)).toBe(cut);
  });

  it.each([
    ['with a note', { title: 'MH-1 — Precast storm structure', value: '1 EA', note: 'C-4.0' }, 257],
    ['without a note', { title: 'N', value: 'plan north' }, 206],
  ] as [string, LabelCard, number][])('is sized %s', (_, card, height) => {
    const layout = layoutCard(card, measureIn);
    expect(layout.height).toBe(height);
    const widest = Math.max(6 * card.title.length, 5.4 * card.value.length, 4.2 * (card.note?.length ?? 0));
    expect(layout.width).toBe(Math.ceil(widest + 72));
  });

  it('never grows past a texture side every graphics card takes', () => {
    const card = {
      title: `MH-1 — ${'Precast storm structure with a very long description '.repeat(40)}`,
      value: '1 EA',
      note: 'C-4.0',
    };
    const layout = layoutCard(card, measureIn);
    expect(layout.width).toBeLessThanOrEqual(2048);
    expect(layout.lines[0].text.endsWith('…')).toBe(true);
    expect(layout.lines.slice(1).map((l) => l.text)).toEqual(['1 EA', 'C-4.0']);
  });
});

describe('label declutter', () => {
  const box = (x: number, rank: number, dist: number): LabelBox => ({ x, y: 100, w: 200, h: 68, rank, dist });

  it.each([
    ['the nearer of two equal ranks stays', [box(0, 0, 500), box(50, 0, 300)], [false, true]],
    ['the list order breaks a tie', [box(0, 0, 300), box(50, 0, 300)], [true, false]],
    [
      'a conflict flag wins over a street, a street over an item',
      [box(0, 0, 10), box(40, 2, 900), box(80, 3, 2000)],
      [false, false, true],
    ],
    ['labels apart both stay', [box(0, 0, 10), box(400, 0, 20)], [true, true]],
    ['boxes just under the overlap share both stay', [box(0, 0, 10), box(185, 0, 20)], [true, true]],
  ])('%s', (_, boxes, kept) => {
    expect(declutter(boxes)).toEqual(kept);
  });
});

describe('video overlay', () => {
  it.each([
    [
      1920,
      1080,
      {
        m: 54,
        band: 120,
        titleSize: 46,
        titleTop: 24,
        subSize: 21,
        subTop: 78,
        row: 34,
        panelWidth: 560,
        headSize: 20,
        rowSize: 22,
        unplacedSize: 20,
        unplacedTop: 238,
        footSize: 18,
        footTop: 1044,
        badge: 15,
        captionSize: 34,
        captionTop: 799.2,
      },
    ],
    [
      1080,
      1920,
      {
        m: 30,
        band: 108,
        titleSize: 39,
        titleTop: 14,
        subSize: 18,
        subTop: 61,
        row: 29,
        panelWidth: 1020,
        headSize: 17,
        rowSize: 19,
        unplacedSize: 17,
        unplacedTop: 422,
        footSize: 15,
        footTop: 1900,
        badge: 12,
        captionSize: 31,
        captionTop: 1152,
      },
    ],
  ])('lays out a %i × %i frame', (w, h, sizes) => {
    expect(overlayMetrics(w, h)).toMatchObject(sizes);
  });

  it('never fades a caption below 0.55 and shows it whole within 0.1 s of its beat', () => {
    expect(captionOpacity(7, 11, 7)).toBe(0.55);
    expect(captionOpacity(7, 11, 7.1)).toBe(1);
    expect(captionOpacity(7, 11, 11)).toBe(0.55);
    expect(captionOpacity(7, 11, 12)).toBe(0.55);
  });
});
