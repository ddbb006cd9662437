// What the workspace shows, derived anew from its state on every change:
// the shown set and version, their result, the viewer's sheet labels and
// what the selection points at. Pure, so the rules are tested on their own.
import type { Conflict, TakeoffItem, TakeoffResult } from '../engine/records';
import type { PlanSet, PlanSetVersion } from '../runs/planSetStore';
import { titleCase } from './format';

export type WorkspaceTab = 'overlay' | 'conflicts' | 'schedule' | 'help';

/** What the inspector details: an item by its badge number or a conflict by its id. */
export type Selection = { kind: 'item'; n: number } | { kind: 'conflict'; id: string };

/** The spot the sheet viewer shows: a sheet page (0-based) and inches from its viewed top-left corner. */
export interface SheetFocus {
  page: number;
  inX: number;
  inY: number;
  tone: 'gold' | 'flag';
}

export interface Shown {
  set: PlanSet | null;
  version: PlanSetVersion | null;
  result: TakeoffResult | null;
  // Index pages in front of the sheets, as the version's run counted them;
  // null for a version stored before the count was kept (the viewer then
  // counts them in its "Overlay.pdf").
  indexCount: number | null;
  sheetLabels: string[];
  item: TakeoffItem | null;
  conflict: Conflict | null;
}

/**
 * The chosen set, else the first of the list; in it the chosen version, else
 * its last. A selection the shown result does not hold selects nothing, so an
 * item picked by number follows the user across version chips while it exists.
 */
export function deriveShown(
  sets: readonly PlanSet[],
  chosenSet: string | null,
  chosenVersion: number | null,
  selection: Selection | null,
): Shown {
  const set = sets.find((s) => s.id === chosenSet) ?? sets[0] ?? null;
  const version = set?.versions.find((v) => v.n === chosenVersion) ?? set?.versions.at(-1) ?? null;
  const result = version?.result ?? null;
  const sheetLabels = (result?.sheets ?? []).map((s) => (s.title ? `${s.label} · ${titleCase(s.title)}` : s.label));
  const item = (selection?.kind === 'item' && result?.items.find((i) => i.n === selection.n)) || null;
  const conflict = (selection?.kind === 'conflict' && result?.conflicts.find((c) => c.id === selection.id)) || null;
  return {
    set,
    version,
    result,
    indexCount: version?.indexCount ?? null,
    sheetLabels,
    item,
    conflict,
  };
}

/** The first-run layout: nothing stored, nothing running, and not asking for help. */
export const isFirstRun = (shown: Shown, running: boolean, listed: number, tab: WorkspaceTab) =>
  !shown.result && !running && listed === 0 && tab !== 'help';

/** "0 plan sets", "1 plan set", "2 plan sets". */
export const planSetCount = (n: number) => `${n} plan set${n === 1 ? '' : 's'}`;

/** A rail entry's line: "Mar 4", the sheets and the conflicts of the set's last version. */
export function railMeta(set: PlanSet): { date: string; sheets: number; conflicts: number } {
  const last = set.versions.at(-1)?.result;
  return {
    date: new Date(set.createdAt).toLocaleDateString('en-US', { month: 'short', day: 'numeric' }),
    sheets: last?.sheets.length ?? 0,
    conflicts: last?.conflicts.length ?? 0,
  };
}
