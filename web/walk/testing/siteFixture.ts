// Small site models for the walk's tests: a site of the given size with a
// gentle slope, items of the given categories spread across it, and an
// optional pond ring.
import type { CategoryKey } from '../../engine/records';
import type { Landmark, PlacedItem, SiteModel, UnplacedItem } from '../../engine/siteModel';

export interface FixtureOptions {
  w?: number;
  d?: number;
  relief?: number; // zmax − zmin
  placed?: Partial<PlacedItem>[];
  unplaced?: Partial<UnplacedItem>[];
  pond?: boolean;
  landmarks?: Landmark[];
  plate?: boolean;
  contours?: number;
}

export function siteFixture(o: FixtureOptions = {}): SiteModel {
  const w = o.w ?? 600;
  const d = o.d ?? 400;
  const relief = o.relief ?? 10;
  const nx = 150;
  const ny = 150;
  const zmin = 100;
  const z = new Float32Array(nx * ny);
  for (let r = 0; r < ny; r++) for (let c = 0; c < nx; c++) z[r * nx + c] = zmin + (relief * (c + r)) / (nx + ny - 2);
  let n = 0;
  const placed: PlacedItem[] = (o.placed ?? []).map((p, i) => ({
    n: ++n,
    key: `K${i}`,
    mark: '',
    category: 'drainage' as CategoryKey,
    description: 'Item',
    quantity: 1,
    unit: 'EA',
    quantityKnown: true,
    work: 'new',
    status: 'OK',
    sheet: 'C-2',
    x: ((i + 1) * w) / ((o.placed?.length ?? 0) + 1),
    y: d / 2,
    ...p,
  }));
  const unplaced: UnplacedItem[] = (o.unplaced ?? []).map((u) => ({
    n: ++n,
    description: 'Unplaced item',
    sheet: 'C-9',
    why: 'drawn only on C-9, which could not be carried onto the site frame',
    category: 'other' as CategoryKey,
    quantity: 1,
    unit: 'EA',
    quantityKnown: true,
    work: 'new',
    ...u,
  }));
  const ring = [0.2 * w, 0.2 * d, 0.4 * w, 0.2 * d, 0.4 * w, 0.4 * d, 0.2 * w, 0.4 * d];
  const categories = [...new Set([...placed, ...unplaced].map((i) => i.category))];
  return {
    source: { sheets: ['C-2', 'C-3'], feetPerInch: 20 },
    bounds: { x0: 0, y0: 0, x1: w, y1: d },
    grid: { nx, ny, z },
    zmin,
    zmax: zmin + relief,
    elevations: [],
    contours: Array.from({ length: o.contours ?? 3 }, (_, k) => ({ z: zmin + k, pts: [0, k, w, k], sheet: 'C-3' })),
    pond: o.pond ? { z: zmin, ring, bottom: zmin + 1, dhw: zmin + 4 } : null,
    placed,
    unplaced,
    counts: categories.map((category) => ({
      category,
      label: category,
      display: '',
      placed: placed.filter((p) => p.category === category).length,
    })),
    notes: [],
    plate: o.plate === false ? null : { label: 'C-2', page: 1, overlayPage: 2, widthFt: w, heightFt: d },
    landmarks: o.landmarks ?? [],
    pondPlan: o.pond ? { ring, areaSF: null, bottom: zmin + 1, source: 'C-3' } : null,
    ties: [],
  };
}

export const items = (category: CategoryKey, count: number, extra: Partial<PlacedItem> = {}): Partial<PlacedItem>[] =>
  Array.from({ length: count }, () => ({ category, ...extra }));
