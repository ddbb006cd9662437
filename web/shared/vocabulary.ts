// The vocabulary both threads share — the category table, the product texts,
// the deliverables and the text formatters — as the engine defines it. The
// page reads it out of the engine module, so there is one definition.
import type { CategoryKey, Location } from '../engine/records';
import type { VarnoltEngine } from '../engine/wasm/varnolt-engine.mjs';
import { loadMainEngine, withHeapStrings } from './engineModule';

export type Family = 'civil' | 'building' | 'any';
export type DeliverableName = 'Overlay.pdf' | 'Schedule.xlsx' | 'Discrepancies.md' | 'Summary.pdf' | 'Walkthrough.mp4';

export interface Category {
  key: CategoryKey;
  label: string;
  unitHint: string;
  family: Family;
  color: [number, number, number]; // red, green, blue, each 0 … 1
}

export interface Vocabulary {
  // In fixed order: totals, legends, the workbook and every list follow it.
  readonly CATEGORIES: readonly Category[];
  readonly PRODUCT_NAME: string;
  readonly POWERED_BY: string;
  readonly DRAFT_NOTE: string;
  readonly LOGO_PATH: string;
  readonly PRODUCT_TAGLINE: string;
  readonly ENGINE_VERSION: string;
  readonly DELIVERABLES: readonly DeliverableName[];
  // The entry of a key; the `other` entry for a key the table lacks.
  categoryOf(key: string): Category;
  // "C-3 @ 12.0 in right, 4.5 in down".
  formatLocation(loc: Pick<Location, 'sheet' | 'inX' | 'inY'>): string;
  // Lower case, then every ASCII letter, digit or underscore at the start or
  // after white space upper-cased.
  titleCase(text: string): string;
  // en-US grouping, at most maxDecimals (default 2) decimals, no trailing zeros.
  formatEnUs(value: number, maxDecimals?: number): string;
  // Exactly one decimal, an exact half upwards: 12.0, 4.5.
  fixed1(value: number): string;
  // The shortest decimal form: 36, 24.5.
  shortest(value: number): string;
}

type Constants = Omit<Vocabulary, 'categoryOf' | 'formatLocation' | 'titleCase' | 'formatEnUs' | 'fixed1' | 'shortest'>;

// The vocabulary of a loaded engine module.
export function vocabularyOf(engine: VarnoltEngine): Vocabulary {
  const constants = JSON.parse(engine.UTF8ToString(engine._varnolt_vocabulary())) as Constants;
  const byKey = new Map(constants.CATEGORIES.map((c) => [c.key as string, c]));
  const other = byKey.get('other');
  if (!other) throw new Error('The engine module holds no category table.');
  const text = (ptr: number) => engine.UTF8ToString(ptr);
  return Object.freeze({
    ...constants,
    categoryOf: (key: string) => byKey.get(key) ?? other,
    formatLocation: (loc: Pick<Location, 'sheet' | 'inX' | 'inY'>) =>
      withHeapStrings(engine, [loc.sheet], (sheet) => text(engine._varnolt_format_location(sheet, loc.inX, loc.inY))),
    titleCase: (s: string) => withHeapStrings(engine, [s], (p) => text(engine._varnolt_title_case(p))),
    formatEnUs: (v: number, maxDecimals = 2) => text(engine._varnolt_format_en_us(v, maxDecimals)),
    fixed1: (v: number) => text(engine._varnolt_format_fixed1(v)),
    shortest: (v: number) => text(engine._varnolt_format_shortest(v)),
  });
}

let shared: Promise<Vocabulary> | undefined;

// The main thread's vocabulary, read once from its engine module.
export function loadVocabulary(): Promise<Vocabulary> {
  shared ??= loadMainEngine().then(vocabularyOf, (e: unknown) => {
    shared = undefined;
    throw e;
  });
  return shared;
}

// A category colour as "#" and two lower-case hexadecimal digits per channel.
export function colorHex([r, g, b]: readonly number[]): string {
  return `#${[r, g, b]
    .map((c) =>
      Math.round(Math.min(1, Math.max(0, c)) * 255)
        .toString(16)
        .padStart(2, '0'),
    )
    .join('')}`;
}
