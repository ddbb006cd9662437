// The walkthrough's storyboard and view boxes: which shots a result gets, in
// what order and for how long, and what each shot shows of its page.
import { beforeAll, describe, expect, it } from 'vitest';

import type { Conflict, TakeoffItem, TakeoffResult } from '../engine/records';
import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';
import { fixtureLocation, fixtureResult, turnedPage } from './testing/fixtureResult';
import { shortenText } from './walkthroughFrame';
import {
  detailBox,
  fitShotBox,
  locationBox,
  wholePageBox,
  walkthroughStoryboard,
  type Box,
  type PageShot,
  type PageSize,
  type WalkthroughShot,
} from './walkthroughStoryboard';

const r = 1280 / 624;
const pages: PageSize[] = Array.from({ length: 15 }, (_, p) => ({
  width: 2592,
  height: 1728,
  rotate: p === turnedPage + 1 ? 90 : 0, // one index page in front
}));
const total = (shots: WalkthroughShot[]) => shots.reduce((s, x) => s + x.dur, 0);
const pageShots = (shots: WalkthroughShot[]) => shots.filter((s): s is PageShot => s.kind === 'page');
const contains = (outer: Box, W: number, H: number) =>
  outer.x <= 1e-9 && outer.y <= 1e-9 && outer.x + outer.w >= W - 1e-9 && outer.y + outer.h >= H - 1e-9;

describe('walkthrough view boxes', () => {
  it.each([
    ['36 × 24 landscape', 2592, 1728],
    ['24 × 36 portrait', 1728, 2592],
    ['wider than the picture', 4000, 1000],
    ['Letter', 612, 792],
  ])('shows the whole %s page letterboxed in the picture shape', (_what, W, H) => {
    const box = wholePageBox(W, H);
    expect(box.w / box.h).toBeCloseTo(r, 9);
    expect(contains(box, W, H)).toBe(true);
    expect(Math.min(box.w - W, box.h - H)).toBeCloseTo(0, 9); // touches two sides
    expect(box.x + box.w / 2).toBeCloseTo(W / 2, 9);
    expect(box.y + box.h / 2).toBeCloseTo(H / 2, 9);
  });

  it.each<[string, Box, Box]>([
    [
      'grows a tall box to the picture shape about its centre',
      { x: 1000, y: 500, w: 100, h: 100 },
      { x: 1050 - 50 * r, y: 500, w: 100 * r, h: 100 },
    ],
    ['grows a wide box in height', { x: 1000, y: 500, w: 410.2564, h: 100 }, { x: 1000, y: 450, w: 410.2564, h: 200 }],
    [
      'moves a box over the edge back inside the page',
      { x: -50, y: 1700, w: 205.1282, h: 100 },
      { x: 0, y: 1628, w: 205.1282, h: 100 },
    ],
    ['scales a box wider than the page down to it', { x: 0, y: 0, w: 5184, h: 100 }, { x: 0, y: 0, w: 2592, h: 2592 / r }],
  ])('%s', (_what, box, want) => {
    const got = fitShotBox(box, 2592, 1728);
    for (const k of ['x', 'y', 'w', 'h'] as const) expect(got[k]).toBeCloseTo(want[k], 3);
  });

  it('sizes a location box by the viewed width, also on a turned sheet', () => {
    // 200 points wide as viewed: along x on a flat sheet, along y on a turned one.
    const flat = fixtureLocation(3, 10, 5, 200, 20);
    const turned = fixtureLocation(turnedPage, 10, 5, 200, 20);
    expect(turned.x1 - turned.x0).toBe(20);
    for (const [loc, rotate] of [
      [flat, 0],
      [turned, 90],
      [turned, 270],
      [turned, -90],
    ] as const) {
      const box = locationBox(loc, 100, rotate);
      const want = { x: 720 - 220, y: 360 - 0.28 * 440, w: 440, h: 0.56 * 440 };
      for (const k of ['x', 'y', 'w', 'h'] as const) expect(box[k], `${k} at ${rotate}`).toBeCloseTo(want[k], 9);
    }
    expect(locationBox(flat, 900).w).toBe(900); // the smallest width wins over a small box
  });

  it('gives a zooming shot a sharper image around its close-up, and a whole-page shot none', () => {
    const whole = wholePageBox(2592, 1728);
    const to: Box = { x: 100, y: 200, w: 420, h: 420 / r };
    const shot = (from: Box, t: Box): PageShot => ({
      kind: 'page',
      dur: 4,
      page: 1,
      from,
      to: t,
      caption: '',
      sub: '',
      accent: '',
    });
    expect(detailBox(shot(whole, whole))).toBeNull();
    expect(detailBox(shot(whole, to))).toEqual({ x: 100 - 147, y: 200 - 0.35 * to.h, w: 714, h: 1.7 * to.h });
    const narrowWhole = wholePageBox(300, 200); // whole, but no more than 1200 points wide
    expect(detailBox(shot(narrowWhole, narrowWhole))).not.toBeNull();
    expect(detailBox({ kind: 'card', dur: 5, title: '', lines: [] })).toBeNull();
  });

  it.each([
    ['a short caption', 'C-01 · Pond', 'C-01 · Pond'],
    ['a caption too wide', 'x'.repeat(120), `${'x'.repeat(94)}…`],
    ['a cut after a space', `${'x'.repeat(93)} ${'y'.repeat(30)}`, `${'x'.repeat(93)}…`],
    ['three characters', 'xyz', 'xyz'],
  ])('shortens %s', (_what, text, want) => {
    const ctx = { measureText: (s: string) => ({ width: s.length * 10 }) } as unknown as CanvasRenderingContext2D;
    expect(shortenText(ctx, text, 950)).toBe(want);
  });
});

describe('walkthrough storyboard', () => {
  let v: Vocabulary;
  beforeAll(async () => {
    v = await loadVocabulary();
  });
  const board = (result: TakeoffResult) => walkthroughStoryboard(result, pages, 1, v);

  it('tours the fixture: cards, index, conflicts, busiest sheets and their items', () => {
    const shots = board(fixtureResult());
    expect(shots[0]).toMatchObject({
      kind: 'card',
      title: 'Bramholt Lot F',
      lines: ['14 sheets read', '9 items numbered on the drawings', '2 conflicts between sheets'],
      foot: `Varnolt · ${v.DRAFT_NOTE}`,
    });
    expect(shots[1]).toMatchObject({ page: 0, caption: 'Sheet index', accent: '#B08D3F', from: wholePageBox(2592, 1728) });
    const captions = pageShots(shots).map((s) => [s.page, s.caption, s.sub]);
    expect(captions.slice(1, 6)).toEqual([
      [8, 'C-01 · Pond bottom elevation — POND A', 'EL 98.50 on C-3.1 (12.4 in right, 10.1 in down)'],
      [7, 'C-01 · Pond bottom elevation — POND A', 'EL 98.00 on C-3.0 (14.2 in right, 9.8 in down)'],
      [9, 'C-01 · Pond bottom elevation — POND A', 'EL 99.00 on C-4.0 (11.0 in right, 9.0 in down) · 0.5 FT'],
      // The second value has no place: no shot, and so no shot shows its difference.
      [6, 'C-02 · Scale bar', '1" = 20\' on C-2.1 (33.0 in right, 22.0 in down)'],
      // The five busiest sheets, C-2.0 and C-4.0 (two items each) and the first
      // met of those with one (C-3.0, C-1.1, C-1.0), in page order.
      [3, 'C-1.0 · Existing Conditions Survey', '1 item numbered on this sheet'],
    ]);
    expect(captions.find((c) => c[1] === '#2 18" RCP STORM PIPE')?.[2]).toBe(
      'Pipe · 245.5 LF · VERIFY: Length read from a call-out',
    );
    expect(captions.find((c) => String(c[1]).startsWith('#1 '))?.[1]).toBe('#1 S-1 · TYPE C CURB INLET');
    const conflictShots = pageShots(shots).filter((s) => s.caption.startsWith('C-0'));
    expect(conflictShots.map((s) => s.dur / conflictShots[0].dur)).toEqual([1, 0.75, 0.75, 1]);
    expect(conflictShots.map((s) => s.accent)).toEqual(['#B3261E', '#B3261E', '#B3261E', '#B3261E']);
    expect(conflictShots[0].from).toEqual(wholePageBox(2592, 1728));
    expect(shots[shots.length - 1]).toMatchObject({
      kind: 'card',
      title: 'Ready to price',
      lines: [
        'Drainage structures: 3 EA',
        'Pipe: 245.5 LF',
        'Water: 2 EA · 120 LF',
        'Asphalt paving: 43,560 SF removed',
        '2 rows marked VERIFY · 2 conflicts to send the engineer',
      ],
      foot: 'Overlay.pdf · Schedule.xlsx · Discrepancies.md · Summary.pdf · Walkthrough.mp4',
    });
    expect(total(shots)).toBeGreaterThanOrEqual(60 - 1e-9);
    expect(total(shots)).toBeLessThanOrEqual(90 + 1e-9);
  });

  it('stretches a result without conflicts or located items from 16 to 60 seconds', () => {
    const shots = board(fixtureResult({ conflicts: [], items: [] }));
    expect(shots.map((s) => s.kind)).toEqual(['card', 'page', 'card']);
    expect(shots.map((s) => s.dur)).toEqual([5, 5, 6].map((d) => (d * 60) / 16));
    expect((shots[2] as { lines: string[] }).lines.at(-1)).toBe('0 rows marked VERIFY · 0 conflicts to send the engineer');
  });

  it('takes the first five conflicts and their first three values', () => {
    const at = (page: number) => fixtureLocation(page, 5, 5);
    const conflict = (n: number, values: number): Conflict => ({
      ...fixtureResult().conflicts[0],
      id: `C-0${n}`,
      subject: '',
      values: Array.from({ length: values }, (_, k) => ({ value: `${k}`, display: `V${k}`, locs: [at(k)] })),
    });
    const shots = board(fixtureResult({ items: [], conflicts: [1, 2, 3, 4, 5, 6].map((n) => conflict(n, 4)) }));
    const conflicts = pageShots(shots).filter((s) => s.caption.startsWith('C-'));
    expect(conflicts.map((s) => s.caption.slice(0, 4))).toEqual(
      ['C-01', 'C-02', 'C-03', 'C-04', 'C-05'].flatMap((id) => [id, id, id]),
    );
    expect(conflicts[2].sub.endsWith(' · 0.5 FT')).toBe(true); // the third value taken is the last
    expect(conflicts[1].sub.includes('0.5 FT')).toBe(false);
  });

  it('looks at the first item of a sheet whose items are all references', () => {
    const refs: TakeoffItem[] = [1, 2].map((n) => ({
      ...fixtureResult().items[5],
      n,
      mark: `B-${n}`,
      locs: [fixtureLocation(2, 5 * n, 5)],
    }));
    const shots = pageShots(board(fixtureResult({ conflicts: [], items: refs })));
    expect(shots.map((s) => s.caption)).toEqual(['Sheet index', 'C-1.0 · Existing Conditions Survey', '#1 B-1 · SOIL BORING']);
  });

  it('drops item and sheet shots from the end past 90 seconds, never conflicts or a "C-" sheet', () => {
    // Five busy sheets of three items (57.5 s) and two conflicts of three
    // values (30 s) after the two opening shots and before the card (16 s).
    const base = fixtureResult();
    const items: TakeoffItem[] = Array.from({ length: 15 }, (_, i) => ({
      ...base.items[2],
      n: i + 1,
      locs: [fixtureLocation(Math.floor(i / 3), 3 + (i % 3) * 9, 6)],
    }));
    const conflicts = base.conflicts.map((c, n) => ({
      ...c,
      values: base.conflicts[0].values.map((val) => ({ ...val, locs: [fixtureLocation(n + 5, 4, 4)] })),
    }));
    const sheets = base.sheets.map((s) => ({ ...s, title: '', label: `X-${s.page}` }));
    sheets[4] = { ...sheets[4], label: 'C-9' }; // the last busy sheet, labelled like a conflict
    const captions = pageShots(board({ ...base, items, conflicts, sheets })).map((s) => s.caption.split(' ')[0]);
    expect(captions).toEqual([
      'Sheet',
      ...['C-01', 'C-02'].flatMap((id) => [id, id, id]),
      'X-0',
      '#1',
      '#2',
      'X-1',
      '#4',
      '#5',
      'X-2',
      '#7',
      '#8',
      'X-3',
      'C-9',
    ]);
    expect(total(board({ ...base, items, conflicts, sheets }))).toBe(87.5); // fits without scaling
    // With more conflicts than fit, every other page shot goes and the rest is scaled.
    const many = Array.from({ length: 5 }, (_, n) => ({ ...conflicts[0], id: `C-0${n + 1}` }));
    const crowded = board({ ...base, items, conflicts: many, sheets });
    expect(
      pageShots(crowded)
        .map((s) => s.caption.split(' ')[0])
        .filter((c) => !c.startsWith('C-0')),
    ).toEqual(['Sheet', 'C-9']);
    expect(total(crowded)).toBeCloseTo(90, 9);
  });
});
