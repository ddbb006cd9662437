// The rows of a conflict: one per value and location, the value's text in
// its first row only. A value found nowhere on the sheets still gets a row,
// without a location, so both sides of a disagreement are always visible.
import type { Conflict, Location } from '../engine/records';

export interface ConflictRow {
  /** The value's text in its first row, empty in its further rows. */
  display: string;
  loc: Location | null;
}

export function conflictRows(conflict: Pick<Conflict, 'values'>): ConflictRow[] {
  return conflict.values.flatMap((v): ConflictRow[] =>
    v.locs.length === 0
      ? [{ display: v.display, loc: null }]
      : v.locs.map((loc, i) => ({ display: i === 0 ? v.display : '', loc })),
  );
}

/** "C-01 Pipe size, Storm line A": the heading of a conflict. */
export const conflictTitle = (c: Pick<Conflict, 'attribute' | 'subject'>) =>
  c.subject ? `${c.attribute}, ${c.subject}` : c.attribute;
