// Text formatters of the workspace and the views it hosts. titleCase and
// fixed1 write what the engine writes for the same input, so a sheet title
// reads the same in the worker's documents and on the page.
import type { Location } from '../engine/records';

// Lower case, then every ASCII letter, digit or underscore at the start or
// right after white space upper-cased: "(EXISTING) TREES" → "(existing) Trees".
export function titleCase(text: string): string {
  return text.toLowerCase().replace(/(^|\s)([A-Za-z0-9_])/g, (_, space: string, c: string) => space + c.toUpperCase());
}

// A count and its noun, the singular only for 1: "1 sheet", "0 conflicts".
export function countText(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}

// Exactly one decimal, an exact half upwards, never "-0.0": 12.0, 4.5.
export function fixed1(value: number): string {
  const r = Math.floor(value * 10 + 0.5) / 10;
  return (r === 0 ? 0 : r).toFixed(1);
}

// "42.0 s" below a minute; above it whole seconds as "1 min 5 s".
export function formatElapsed(ms: number): string {
  // Tenths of a second counted from the milliseconds, so 1,050 ms is 1.1 s.
  if (ms < 60_000) return `${(Math.floor(ms / 100 + 0.5) / 10).toFixed(1)} s`;
  const s = Math.floor(ms / 1000 + 0.5);
  return `${Math.floor(s / 60)} min ${s % 60} s`;
}

// "C-3 · 12.4 in right, 8.0 in down".
export function formatLocationShort(loc: Pick<Location, 'sheet' | 'inX' | 'inY'>): string {
  return `${loc.sheet} · ${fixed1(loc.inX)} in right, ${fixed1(loc.inY)} in down`;
}

// en-US digit grouping with at most three decimals: 1,234.5.
export function enUs(value: number): string {
  return value.toLocaleString('en-US', { maximumFractionDigits: 3 });
}

/** What the inspector says of an item's quantity: "1,250 LF", or that the plans do not state it. */
export function quantityText(item: { quantity: number; quantityKnown: boolean; unit: string }): string {
  return item.quantityKnown ? `${enUs(item.quantity)} ${item.unit}` : 'not stated on the plans';
}

const MB = 1_048_576;

/** A stored file's size in MB: two decimals up to 1 MB, one above it; "—" when unknown. */
export function sizeText(bytes: number | undefined): string {
  if (bytes === undefined) return '\u2014';
  return `${(bytes / MB).toFixed(bytes > MB ? 1 : 2)} MB`;
}
