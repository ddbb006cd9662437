// A takeoff result shaped like the example plan set's (14 sheets of 36 × 24
// in, the 13th turned 90 degrees, the 14th scanned) with items of several
// categories, conflicts, site data and every kind of category total, for the
// deliverable writers' tests.
import type {
  CategoryKey,
  CategoryTotal,
  Conflict,
  Location,
  Sheet,
  SiteDataRow,
  TakeoffItem,
  TakeoffResult,
  TotalPart,
} from '../../engine/records';

const sheetList: [string, string, string | null][] = [
  ['C-0.0', 'COVER SHEET', 'N.T.S.'],
  ['C-0.1', 'GENERAL NOTES', 'N.T.S.'],
  ['C-1.0', 'EXISTING CONDITIONS SURVEY', '1" = 20\''],
  ['C-1.1', 'DEMOLITION PLAN', '1" = 20\''],
  ['C-2.0', 'SITE AND PAVING PLAN', '1" = 20\''],
  ['C-2.1', 'SIGNING AND PAVEMENT MARKING PLAN', '1" = 20\''],
  ['C-3.0', 'GRADING PLAN', '1" = 20\''],
  ['C-3.1', 'POND GRADING PLAN AND SECTIONS', '1" = 10\''],
  ['C-4.0', 'STORM DRAINAGE PLAN', '1" = 20\''],
  ['C-5.0', 'UTILITY PLAN', '1" = 20\''],
  ['C-6.0', 'EROSION AND SEDIMENT CONTROL PLAN', '1" = 20\''],
  ['C-7.0', 'TREE PRESERVATION AND LANDSCAPE PLAN', '1" = 20\''],
  ['C-8.0', 'CONSTRUCTION DETAILS', 'N.T.S.'],
  ['', '', null],
];

export const fixtureSheets: Sheet[] = sheetList.map(([number, title, scale], page) => ({
  page,
  number,
  title,
  scale,
  kind: page === 13 ? 'raster' : 'vector',
  widthIn: 36,
  heightIn: 24,
  label: number || `Page ${page + 1}`,
}));

// The page turned 90 degrees: 1728 × 2592 points unrotated, viewed 36 × 24 in.
export const turnedPage = 12;

// A location whose box is w × h points as viewed, centred inX, inY inches from
// the viewed top-left corner.
export function fixtureLocation(page: number, inX: number, inY: number, w = 60, h = 14, text = ''): Location {
  const [vx, vy] = [inX * 72, inY * 72];
  // Unrotated page points: y upwards on 2592 × 1728, or on the turned page
  // (shown clockwise by 90) x = vy and y = vx.
  const [x, y, bw, bh] = page === turnedPage ? [vy, vx, h, w] : [vx, 1728 - vy, w, h];
  return {
    page,
    sheet: fixtureSheets[page].label,
    x,
    y,
    x0: x - bw / 2,
    y0: y - bh / 2,
    x1: x + bw / 2,
    y1: y + bh / 2,
    inX,
    inY,
    text,
  };
}

function item(n: number, fields: Partial<TakeoffItem> & Pick<TakeoffItem, 'category' | 'description'>): TakeoffItem {
  const locs = fields.locs ?? [];
  return {
    key: fields.mark || `Q:${fields.description}`,
    mark: '',
    dimensions: '',
    spec: '',
    quantity: 1,
    quantityKnown: true,
    work: 'new',
    unit: 'EA',
    sheets: [...new Set(locs.map((l) => l.sheet))],
    locs,
    status: 'OK',
    reason: '',
    source: 'tag',
    n,
    ...fields,
  };
}

export const fixtureItems: TakeoffItem[] = [
  item(1, {
    category: 'drainage',
    mark: 'S-1',
    description: 'TYPE C CURB INLET',
    dimensions: '4 FT DIA',
    quantity: 3,
    locs: [fixtureLocation(8, 10.2, 8.4), fixtureLocation(8, 22.5, 14.1), fixtureLocation(6, 10.2, 8.4)],
  }),
  item(2, {
    category: 'pipe',
    mark: '',
    description: '18" RCP STORM PIPE',
    spec: 'ASTM C76 CLASS III',
    quantity: 245.5,
    unit: 'LF',
    status: 'VERIFY',
    reason: 'Length read from a call-out',
    note: 'Check against the profile',
    source: 'callout',
    locs: [fixtureLocation(8, 15.6, 11.9, 120)],
  }),
  item(3, {
    category: 'curb',
    description: 'TYPE F CURB & GUTTER',
    quantity: 1234,
    unit: 'LF',
    source: 'callout',
    locs: [fixtureLocation(4, 18.3, 6.2, 110)],
  }),
  item(4, {
    category: 'asphalt',
    description: 'MILL EXISTING ASPHALT',
    quantity: 43560,
    unit: 'SF',
    work: 'removal',
    source: 'callout',
    locs: [fixtureLocation(3, 20.1, 9.7, 140)],
  }),
  item(5, {
    category: 'sidewalk',
    description: 'CONCRETE SIDEWALK 4 IN',
    quantity: 12.5,
    unit: 'SY',
    reason: '',
    note: '',
    locs: [fixtureLocation(4, 8.4, 16.2)],
  }),
  item(6, {
    category: 'reference',
    mark: 'B-1',
    description: 'SOIL BORING',
    existing: true,
    locs: [fixtureLocation(2, 30.1, 4.4, 30)],
  }),
  item(7, {
    category: 'trees',
    key: 'T:trees',
    description: 'LIVE OAK 3 IN CAL',
    quantity: 12,
    source: 'table',
    locs: [fixtureLocation(11, 12.8, 12.2, 90)],
  }),
  item(8, {
    category: 'window',
    mark: 'W1',
    description: 'HEADWALL DETAIL WINDOW',
    dimensions: '3\'-0" x 4\'-0"',
    spec: '1" INSULATED LOW-E',
    quantity: 2,
    locs: [fixtureLocation(turnedPage, 9.5, 7.5, 200, 20)],
  }),
  item(9, {
    category: 'erosion',
    description: 'SOD',
    quantity: 0,
    quantityKnown: false,
    unit: 'SY',
    status: 'VERIFY',
    reason: 'No quantity stated',
    source: 'keyword',
  }),
];

export const fixtureConflicts: Conflict[] = [
  {
    kind: 'cross-sheet',
    attribute: 'Pond bottom elevation',
    subject: 'POND A',
    values: [
      { value: '98.5', display: 'EL 98.50', locs: [fixtureLocation(7, 12.4, 10.1), fixtureLocation(7, 25.0, 18.3)] },
      { value: '98', display: 'EL 98.00', locs: [fixtureLocation(6, 14.2, 9.8)] },
      { value: '99', display: 'EL 99.00', locs: [fixtureLocation(8, 11.0, 9.0)] },
    ],
    headline: 'Pond A bottom is EL 98.50 on C-3.1 but EL 98.00 on C-3.0',
    why: 'A half-foot of pond excavation over the bottom area changes the earthwork quantity.',
    delta: '0.5 FT',
    severity: 'high',
    id: 'C-01',
  },
  {
    kind: 'scale',
    attribute: 'Scale bar',
    subject: '',
    values: [
      { value: '20', display: '1" = 20\'', locs: [fixtureLocation(5, 33.0, 22.0)] },
      { value: '30', display: 'bar reads 1" = 30\'', locs: [] },
    ],
    headline: 'The scale bar on C-2.1 does not match its title-block scale',
    why: 'Quantities scaled from this sheet are off by half.',
    delta: '50%',
    severity: 'medium',
    id: 'C-02',
  },
];

export const fixtureAreas: SiteDataRow[] = [
  { label: 'Total Site Area', value: 125452.8, unit: 'SF', loc: fixtureLocation(0, 28.0, 12.0) },
  { label: 'Impervious Area', value: 43560, unit: 'SF', loc: fixtureLocation(0, 28.0, 12.5) },
  { label: 'Parking', value: 42, unit: 'SPACES', loc: fixtureLocation(4, 30.0, 3.0) },
];

const categoryRows: [CategoryKey, string, string, TotalPart[], number, number][] = [
  ['drainage', 'Drainage structures', 'EA', [{ unit: 'EA', work: 'new', total: 3 }], 0, 0],
  ['pipe', 'Pipe', 'LF', [{ unit: 'LF', work: 'new', total: 245.5 }], 1, 0],
  [
    'water',
    'Water',
    'EA/LF',
    [
      { unit: 'EA', work: 'new', total: 2 },
      { unit: 'LF', work: 'new', total: 120 },
    ],
    2,
    0,
  ],
  ['sewer', 'Sanitary sewer', 'EA/LF', [], 0, 0],
  ['asphalt', 'Asphalt paving', 'SF/SY', [{ unit: 'SF', work: 'removal', total: 43560 }], 0, 0],
  ['curb', 'Curb & gutter', 'LF', [{ unit: 'LF', work: 'new', total: 1234 }], 0, 0],
  ['sidewalk', 'Sidewalk', 'SF', [{ unit: 'SY', work: 'new', total: 12.5 }], 0, 0],
  ['striping', 'Striping & markings', 'LF/EA', [], 0, 0],
  ['signs', 'Signs', 'EA', [], 0, 0],
  ['trees', 'Trees', 'EA', [{ unit: 'EA', work: 'new', total: 12 }], 0, 0],
  ['erosion', 'Erosion control', 'LF/EA', [{ unit: 'SY', work: 'new', total: 0 }], 1, 1],
];

export const fixtureTotals: CategoryTotal[] = categoryRows.map(([category, label, unitHint, parts, verify, unknown]) => ({
  category,
  label,
  unitHint,
  rows: parts.length,
  verify,
  unknown,
  parts,
  display: parts.map((p) => `${p.total.toLocaleString('en-US')} ${p.unit}${p.work === 'removal' ? ' removed' : ''}`).join(' · '),
  empty: parts.length === 0,
}));

export function fixtureResult(overrides: Partial<TakeoffResult> = {}): TakeoffResult {
  return {
    engineVersion: '1.0.0',
    planSet: { name: 'Bramholt Lot F', fileName: 'Bramholt-LotF.pdf', bytes: 913614, pages: 14 },
    sheets: fixtureSheets,
    items: fixtureItems,
    conflicts: fixtureConflicts,
    totals: fixtureTotals,
    truth: {
      found: 9,
      categorized: 9,
      other: 0,
      unknown: 1,
      verify: 2,
      offSheet: 1,
      sheetsWithNoItems: [],
      ok: true,
      misses: [],
    },
    areas: fixtureAreas,
    notes: [],
    startedAt: '2026-03-01T15:00:00.000Z',
    finishedAt: '2026-03-01T15:00:04.250Z',
    elapsedMs: 4250,
    ...overrides,
  };
}
