// The walk's script: its length, its eight beats and their captions, which
// items land when, which layers are on, and the running counter of landed
// quantities. Pure functions of the site model and a time in seconds.
import type { CategoryKey } from '../engine/records';
import type { PlacedItem, SiteModel, UnplacedItem } from '../engine/siteModel';

export type WalkLayer = 'terrain' | 'water' | 'north' | 'street' | 'wetland' | 'flags' | 'unplaced';

export interface WalkBeat {
  at: number;
  until: number;
  caption: string;
  lands: CategoryKey[];
  shows?: WalkLayer[];
}

export interface WalkCounterRow {
  category: CategoryKey;
  label: string;
  display: string;
  done: boolean;
}

export interface WalkScript {
  title: string;
  sub: string;
  foot: string;
  beats: WalkBeat[];
  seconds: number;
  unplaced: string[];
}

export const WALK_TIMING = {
  baseSeconds: 30, // every beat time is written for a walk of this length
  maxSeconds: 60,
  itemsPerBase: 80, // a longer list stretches the walk, up to the longest
  lastBeatEnd: 30.01, // a little past the end, so the final instant lies in the last beat
  endCaptionShare: 0.55, // of the last beat, before the caption points to the list
  labelFadeSeconds: 0.25,
  landEpsilon: 1e-9, // so an item lands exactly at its own instant despite rounding
} as const;

export const END_CAPTION = 'Open the quantity list →';

type AnyItem = PlacedItem | UnplacedItem;

export function walkItems(model: SiteModel): AnyItem[] {
  return [...model.placed, ...model.unplaced].sort((a, b) => a.n - b.n);
}

export function walkDuration(model: SiteModel): number {
  const n = model.placed.length + model.unplaced.length;
  if (n <= WALK_TIMING.itemsPerBase) return WALK_TIMING.baseSeconds;
  return Math.min(WALK_TIMING.maxSeconds, (n / WALK_TIMING.itemsPerBase) * WALK_TIMING.baseSeconds);
}

export function walkBeats(model: SiteModel, seconds: number): WalkBeat[] {
  const k = seconds / WALK_TIMING.baseSeconds;
  const asphalt = model.counts.find((c) => c.category === 'asphalt');
  const conflicts = model.landmarks.filter((l) => l.kind === 'conflict').length;
  const rows: [number, number, string, CategoryKey[], WalkLayer[]?][] = [
    [0, 3, model.plate ? `${model.plate.label}. Built from your sheets.` : 'Built from your sheets.', []],
    [3, 7, `Ground from ${model.contours.length} contour lines.`, [], ['terrain', 'north', 'street']],
    [7, 11, 'Drainage: pond, weir, rip-rap.', ['drainage'], ['water']],
    [11, 16, asphalt ? `Paving: ${asphalt.display}.` : 'Paving.', ['asphalt']],
    [16, 20, 'Curb and sidewalk.', ['curb', 'sidewalk']],
    [20, 24, 'Signs, striping, casings.', ['signs', 'striping', 'water', 'pipe', 'sewer']],
    [
      24,
      27,
      `${conflicts} places the sheets disagree.`,
      ['erosion', 'trees', 'reference', 'other'],
      ['wetland', 'flags', 'unplaced'],
    ],
    [27, WALK_TIMING.lastBeatEnd, 'Every count, on the list.', []],
  ];
  return rows.map(([at, until, caption, lands, shows]) => ({
    at: at * k,
    until: until * k,
    caption,
    lands,
    ...(shows ? { shows } : {}),
  }));
}

export function beatAt(beats: WalkBeat[], t: number): WalkBeat | null {
  if (!beats.length) return null;
  return beats.find((b) => b.at <= t && t < b.until) ?? beats[beats.length - 1];
}

export function walkCaption(beats: WalkBeat[], t: number, seconds: number): string | null {
  const b = beatAt(beats, t);
  if (!b) return null;
  if (b !== beats[beats.length - 1]) return b.caption;
  const turn = b.at + WALK_TIMING.endCaptionShare * (Math.min(b.until, seconds) - b.at);
  return t < turn ? b.caption : END_CAPTION;
}

// Each beat's items (ascending n), in beat order; beats that land nothing are left out.
function beatItems(model: SiteModel, beats: WalkBeat[]): { beat: WalkBeat; items: AnyItem[] }[] {
  const items = walkItems(model);
  return beats
    .filter((b) => b.lands.length)
    .map((beat) => ({ beat, items: items.filter((i) => beat.lands.includes(i.category)) }))
    .filter((g) => g.items.length);
}

export function landedItems(model: SiteModel, beats: WalkBeat[], t: number): Set<number> {
  const landed = new Set<number>();
  for (const { beat, items } of beatItems(model, beats)) {
    const k = items.length;
    const count =
      t >= beat.until ? k : t <= beat.at ? 0 : Math.floor((k * (t - beat.at)) / (beat.until - beat.at) + WALK_TIMING.landEpsilon);
    for (const item of items.slice(0, count)) landed.add(item.n);
  }
  return landed;
}

export function landTimes(model: SiteModel, beats: WalkBeat[]): Map<number, number> {
  const times = new Map<number, number>();
  for (const { beat, items } of beatItems(model, beats)) {
    items.forEach((item, i) => times.set(item.n, beat.at + ((i + 1) / items.length) * (beat.until - beat.at)));
  }
  return times;
}

export function labelFade(landTime: number | undefined, t: number): number {
  if (landTime === undefined || t < landTime) return 0;
  return Math.min(1, (t - landTime) / WALK_TIMING.labelFadeSeconds);
}

export function layerShown(beats: WalkBeat[], t: number, layer: WalkLayer): boolean {
  return beats.some((b) => b.shows?.includes(layer) && b.at <= t);
}

export function terrainRise(beats: WalkBeat[], t: number): number {
  const b = beats.find((x) => x.shows?.includes('terrain'));
  if (!b) return 1;
  if (t <= b.at) return 0;
  if (t >= b.until) return 1;
  return (t - b.at) / (b.until - b.at);
}

const enUs = new Intl.NumberFormat('en-US', { maximumFractionDigits: 2 });
export const formatQuantity = (v: number) => enUs.format(v);

type Counted = Pick<AnyItem, 'quantity' | 'quantityKnown' | 'unit' | 'work'>;

export function quantitySummary(items: Counted[]): string {
  const sums: { unit: string; work: string; total: number }[] = [];
  for (const item of items) {
    if (!item.quantityKnown) continue;
    const pair = sums.find((s) => s.unit === item.unit && s.work === item.work);
    if (pair) pair.total += item.quantity;
    else sums.push({ unit: item.unit, work: item.work, total: item.quantity });
  }
  const kept = sums.filter((s) => s.total > 0);
  const ordered = [...kept.filter((s) => s.work !== 'removal'), ...kept.filter((s) => s.work === 'removal')];
  const parts = ordered.map((s) => `${enUs.format(s.total)} ${s.unit}${s.work === 'removal' ? ' removed' : ''}`);
  const unknown = items.filter((i) => !i.quantityKnown).length;
  if (unknown) parts.push(`${unknown} to measure`);
  if (parts.length) return parts.join(' · ');
  return items.length ? 'to measure' : '—';
}

export function walkCounterRows(model: SiteModel, landed: Set<number>): WalkCounterRow[] {
  const items = walkItems(model);
  return model.counts.map((c) => {
    const all = items.filter((i) => i.category === c.category);
    const down = all.filter((i) => landed.has(i.n));
    return {
      category: c.category,
      label: c.label,
      display: down.length ? quantitySummary(down) : '—',
      done: all.length > 0 && down.length === all.length,
    };
  });
}

export interface WalkProduct {
  PRODUCT_NAME: string;
  POWERED_BY: string;
}

export function walkScript(model: SiteModel, title: string, seconds: number, product: WalkProduct): WalkScript {
  const sheet = model.plate?.label ?? model.source.sheets[0] ?? '';
  return {
    title,
    sub: `${sheet} · ${model.contours.length} contour lines, ${model.elevations.length} elevations at 1" = ${model.source.feetPerInch}'`,
    foot: `${product.PRODUCT_NAME} · ${product.POWERED_BY}`,
    beats: walkBeats(model, seconds),
    seconds,
    unplaced: model.unplaced.map((u) => u.description),
  };
}
