// The walkthrough's shots: a title card, the sheet index, the first conflicts
// zoomed in where they were found, the busiest sheets with a close look at a
// few of their items, and a closing card with the totals — 60 to 90 seconds.
import type { Location, TakeoffItem, TakeoffResult } from '../engine/records';
import type { VideoSpec } from '../shared/videoEncoder';
import { colorHex, type Vocabulary } from '../shared/vocabulary';

// A view box in points on one page of "Overlay.pdf" as viewed (rotation
// applied), from the page's top-left corner, y downwards.
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

// A page's viewed size in points and its rotation (0, 90, 180 or 270).
export interface PageSize {
  width: number;
  height: number;
  rotate: number;
}

export interface CardShot {
  kind: 'card';
  dur: number; // seconds
  title: string;
  lines: string[];
  foot?: string;
}

export interface PageShot {
  kind: 'page';
  dur: number;
  page: number; // 0-based page of "Overlay.pdf"
  from: Box;
  to: Box;
  caption: string;
  sub: string;
  accent: string; // "#rrggbb"
}

export type WalkthroughShot = CardShot | PageShot;

export const FRAME = { width: 1280, height: 720, pictureHeight: 624, fps: 30 } as const;

// "Walkthrough.mp4" as encoded, on the main thread and in the workers alike.
export const WALKTHROUGH_VIDEO: VideoSpec = {
  width: FRAME.width,
  height: FRAME.height,
  fps: FRAME.fps,
  bitrate: 1_600_000,
  keyFrameEvery: 60, // one key frame every two seconds
};

// Thresholds of the storyboard, with their reasons.
export const STORYBOARD = {
  aspect: FRAME.width / FRAME.pictureHeight, // the picture area's shape
  minSeconds: 60,
  maxSeconds: 90,
  conflicts: 5, // conflicts that get shots
  valuesPerConflict: 3,
  busiestSheets: 5,
  itemsPerSheet: 2,
  // Smallest view widths in points: a conflict's first look and its close-up,
  // an item's first look and its close-up.
  conflictWide: 900,
  conflictClose: 420,
  itemWide: 1100,
  itemClose: 520,
  // A shot that hardly zooms and shows a wide area needs no sharper image.
  detailMinZoom: 0.95,
  detailMinWidth: 1200,
  detailMargin: 0.35, // of the view box, on every side
} as const;

const gold = '#B08D3F';
const red = '#B3261E';

// The box of a location, centred on its inches: at least m points wide and
// 2.2 times the location's own width as viewed. On a sheet turned 90 or 270
// degrees the viewed width runs along the page's y axis.
export function locationBox(loc: Location, m: number, rotate = 0): Box {
  const turned = ((rotate % 360) + 360) % 180 === 90;
  const own = turned ? Math.abs(loc.y1 - loc.y0) : Math.abs(loc.x1 - loc.x0);
  const cx = loc.inX * 72;
  const cy = loc.inY * 72;
  const w = Math.max(m, 2.2 * own);
  return { x: cx - w / 2, y: cy - 0.28 * w, w, h: 0.56 * w };
}

// The box brought to the picture's shape about its centre, no larger than
// the page, and moved inside it.
export function fitShotBox(box: Box, W: number, H: number): Box {
  const r = STORYBOARD.aspect;
  let { x, y, w, h } = box;
  if (w / h > r) {
    const grow = w / r - h;
    h += grow;
    y -= grow / 2;
  } else {
    const grow = h * r - w;
    w += grow;
    x -= grow / 2;
  }
  if (w > W) {
    h *= W / w;
    w = W;
  }
  if (h > H) {
    w *= H / h;
    h = H;
  }
  x = Math.min(Math.max(x, 0), W - w);
  y = Math.min(Math.max(y, 0), H - h);
  return { x, y, w, h };
}

// The whole page in the picture's shape, centred and letterboxed: the box
// reaches past the page on two sides instead of cutting the page off.
export function wholePageBox(W: number, H: number): Box {
  const r = STORYBOARD.aspect;
  if (W / H < r) {
    const w = H * r;
    return { x: (W - w) / 2, y: 0, w, h: H };
  }
  const h = W / r;
  return { x: 0, y: (H - h) / 2, w: W, h };
}

// The sharper image's box of a zooming shot, or null when the shot needs none.
export function detailBox(shot: WalkthroughShot): Box | null {
  if (shot.kind !== 'page') return null;
  const { from, to } = shot;
  if (to.w >= STORYBOARD.detailMinZoom * from.w && to.w > STORYBOARD.detailMinWidth) return null;
  const m = STORYBOARD.detailMargin;
  return { x: to.x - m * to.w, y: to.y - m * to.h, w: (1 + 2 * m) * to.w, h: (1 + 2 * m) * to.h };
}

export const frameCount = (shot: WalkthroughShot) => Math.round(shot.dur * FRAME.fps);

// Frame g of the video: its shot and the time within it, j / the shot's
// frame count for the shot's frame j.
export interface FrameAt {
  shot: number;
  t: number;
}

export function frameTimeline(shots: WalkthroughShot[]): FrameAt[] {
  return shots.flatMap((s, shot) => {
    const n = frameCount(s);
    return Array.from({ length: n }, (_, j) => ({ shot, t: j / n }));
  });
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;

// The sheet pages with the most located items (at most five, in page order),
// each with its items in item order.
function busiestPages(items: TakeoffItem[]): { page: number; items: TakeoffItem[] }[] {
  const byPage = new Map<number, TakeoffItem[]>(); // in the order pages are first met
  for (const item of items) {
    for (const loc of item.locs) {
      const list = byPage.get(loc.page) ?? [];
      if (list[list.length - 1] !== item) list.push(item);
      byPage.set(loc.page, list);
    }
  }
  return [...byPage.entries()]
    .map(([page, list], order) => ({ page, items: list, order }))
    .sort((a, b) => b.items.length - a.items.length || a.order - b.order)
    .slice(0, STORYBOARD.busiestSheets)
    .sort((a, b) => a.page - b.page);
}

// Removes shots from the end until the video fits, then stretches or shrinks
// every shot so that it lasts 60 to 90 seconds. The two opening shots, the
// closing card and the conflict shots always stay.
function fitLength(shots: WalkthroughShot[]): WalkthroughShot[] {
  const out = [...shots];
  const total = () => out.reduce((sum, s) => sum + s.dur, 0);
  while (total() > STORYBOARD.maxSeconds) {
    let drop = -1;
    for (let i = out.length - 2; i >= 2; i--) {
      const s = out[i];
      if (s.kind === 'page' && !s.caption.startsWith('C-')) {
        drop = i;
        break;
      }
    }
    if (drop < 0) break;
    out.splice(drop, 1);
  }
  const scale = (factor: number) => out.forEach((s, i) => (out[i] = { ...s, dur: s.dur * factor }));
  if (total() > STORYBOARD.maxSeconds) scale(STORYBOARD.maxSeconds / total());
  if (total() < STORYBOARD.minSeconds) scale(STORYBOARD.minSeconds / total());
  return out;
}

export function walkthroughStoryboard(
  result: TakeoffResult,
  pages: PageSize[],
  indexCount: number,
  v: Vocabulary,
): WalkthroughShot[] {
  const shots: WalkthroughShot[] = [];
  const whole = (p: number) => wholePageBox(pages[p].width, pages[p].height);
  const fit = (p: number, box: Box) => fitShotBox(box, pages[p].width, pages[p].height);
  const sheetPage = (loc: Location) => {
    const p = indexCount + loc.page;
    return p >= 0 && p < pages.length ? p : -1; // a location off the overlay gets no shot
  };
  const { items, conflicts } = result;

  shots.push({
    kind: 'card',
    dur: 5,
    title: result.planSet.name,
    lines: [
      `${plural(result.sheets.length, 'sheet')} read`,
      `${plural(items.length, 'item')} numbered on the drawings`,
      `${plural(conflicts.length, 'conflict')} between sheets`,
    ],
    foot: `${v.PRODUCT_NAME} · ${v.DRAFT_NOTE}`,
  });
  shots.push({
    kind: 'page',
    dur: 5,
    page: 0,
    from: whole(0),
    to: whole(0),
    caption: 'Sheet index',
    sub: 'Every sheet, what was counted on it, and where the conflicts are.',
    accent: gold,
  });

  for (const conflict of conflicts.slice(0, STORYBOARD.conflicts)) {
    const values = conflict.values.slice(0, STORYBOARD.valuesPerConflict);
    values.forEach((value, k) => {
      const loc = value.locs[0];
      const p = loc ? sheetPage(loc) : -1;
      if (p < 0) return;
      const rotate = pages[p].rotate;
      const last = k === values.length - 1 && conflict.delta ? ` · ${conflict.delta}` : '';
      shots.push({
        kind: 'page',
        dur: k === 0 ? 6 : 4.5,
        page: p,
        from: k === 0 ? whole(p) : fit(p, locationBox(loc, STORYBOARD.conflictWide, rotate)),
        to: fit(p, locationBox(loc, STORYBOARD.conflictClose, rotate)),
        caption: `${conflict.id} · ${conflict.attribute}${conflict.subject ? ` — ${conflict.subject}` : ''}`,
        sub: `${value.display} on ${loc.sheet} (${v.fixed1(loc.inX)} in right, ${v.fixed1(loc.inY)} in down)${last}`,
        accent: red,
      });
    });
  }

  for (const { page: s, items: onPage } of busiestPages(items)) {
    const p = indexCount + s;
    if (p < 0 || p >= pages.length) continue;
    const sheet = result.sheets[s];
    const label = sheet?.label ?? `Page ${s + 1}`;
    shots.push({
      kind: 'page',
      dur: 3.5,
      page: p,
      from: whole(p),
      to: whole(p),
      caption: sheet?.title ? `${label} · ${v.titleCase(sheet.title)}` : label,
      sub: `${plural(onPage.length, 'item')} numbered on this sheet`,
      accent: gold,
    });
    const counted = onPage.filter((item) => item.category !== 'reference').slice(0, STORYBOARD.itemsPerSheet);
    for (const item of counted.length ? counted : onPage.slice(0, 1)) {
      const loc = item.locs.find((l) => l.page === s);
      if (!loc) continue;
      const category = v.categoryOf(item.category);
      const rotate = pages[p].rotate;
      const verify = item.status === 'VERIFY' ? ` · VERIFY: ${item.reason}` : '';
      shots.push({
        kind: 'page',
        dur: 4,
        page: p,
        from: fit(p, locationBox(loc, STORYBOARD.itemWide, rotate)),
        to: fit(p, locationBox(loc, STORYBOARD.itemClose, rotate)),
        caption: `#${item.n} ${item.mark ? `${item.mark} · ` : ''}${item.description}`,
        sub: `${category.label} · ${v.formatEnUs(item.quantity, 3)} ${item.unit}${verify}`,
        accent: colorHex(category.color),
      });
    }
  }

  const verify = items.filter((i) => i.status === 'VERIFY').length;
  shots.push({
    kind: 'card',
    dur: 6,
    title: 'Ready to price',
    lines: [
      ...result.totals
        .filter((t) => !t.empty)
        .slice(0, 4)
        .map((t) => `${t.label}: ${t.display}`),
      `${plural(verify, 'row')} marked VERIFY · ${plural(conflicts.length, 'conflict')} to send the engineer`,
    ],
    foot: v.DELIVERABLES.join(' · '),
  });
  return fitLength(shots);
}
