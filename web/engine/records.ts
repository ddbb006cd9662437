// The takeoff result as the worker hands it to the page and as every version
// stores it. Field names and order are the stored format written by the engine
// (engine/model/records.h); optional fields are absent, never undefined.

export type CategoryKey =
  | 'drainage'
  | 'pipe'
  | 'water'
  | 'sewer'
  | 'asphalt'
  | 'curb'
  | 'sidewalk'
  | 'striping'
  | 'signs'
  | 'trees'
  | 'erosion'
  | 'window'
  | 'door'
  | 'opening'
  | 'reference'
  | 'other';

export type SheetKind = 'raster' | 'mixed' | 'vector';
export type Work = 'new' | 'removal';
export type ItemStatus = 'OK' | 'VERIFY';
export type ItemSource = 'schedule' | 'tag' | 'callout' | 'table' | 'keyword';
export type Severity = 'high' | 'medium';
export type ConflictKind =
  'cross-sheet' | 'scale' | 'schedule-vs-plan' | 'missing-from-schedule' | 'not-on-plans' | 'missing-dimension';

export interface PlanSetInfo {
  name: string;
  fileName: string;
  bytes: number;
  pages: number;
}

export interface Sheet {
  page: number; // 0-based
  number: string;
  title: string;
  scale: string | null; // null when the title block gives none
  kind: SheetKind;
  widthIn: number;
  heightIn: number;
  label: string;
}

// A place on a sheet: PDF points, and inches from the printed top-left corner.
export interface Location {
  page: number;
  sheet: string;
  x: number;
  y: number;
  x0: number;
  y0: number;
  x1: number;
  y1: number;
  inX: number;
  inY: number;
  text: string;
}

export interface TakeoffItem {
  key: string;
  mark: string;
  category: CategoryKey;
  description: string;
  dimensions: string;
  spec: string;
  quantity: number;
  quantityKnown: boolean;
  work: Work;
  unit: string;
  sheets: string[];
  locs: Location[];
  status: ItemStatus;
  reason: string;
  note?: string;
  source: ItemSource;
  existing?: boolean;
  n: number; // 1-based badge number
}

export interface ConflictValue {
  value: string;
  display: string;
  locs: Location[];
}

export interface Conflict {
  kind: ConflictKind;
  attribute: string;
  subject: string;
  values: ConflictValue[];
  headline: string;
  why: string;
  delta: string;
  severity: Severity;
  id: string; // C-01, C-02 … in sorted order
}

export interface TotalPart {
  unit: string;
  work: Work;
  total: number;
}

export interface CategoryTotal {
  category: CategoryKey;
  label: string;
  unitHint: string;
  rows: number;
  verify: number;
  unknown: number;
  parts: TotalPart[];
  display: string;
  empty: boolean;
}

export interface TruthSummary {
  found: number;
  categorized: number;
  other: number;
  unknown: number;
  verify: number;
  offSheet: number;
  sheetsWithNoItems: string[];
  ok: boolean;
  misses: string[];
}

export interface SiteDataRow {
  label: string;
  value: number;
  unit: string;
  loc: Location;
}

export interface TakeoffResult {
  engineVersion: string;
  planSet: PlanSetInfo;
  sheets: Sheet[];
  items: TakeoffItem[];
  conflicts: Conflict[];
  totals: CategoryTotal[];
  truth: TruthSummary;
  areas: SiteDataRow[];
  notes: string[];
  startedAt: string; // ISO 8601, UTC, milliseconds
  finishedAt: string;
  elapsedMs: number;
}
