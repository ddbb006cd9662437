// The site model's frame in scene feet: vertical exaggeration, sizes, the
// ground height at any point, the camera's reach (far plane, fog, orbit
// distances) and the marker kinds. Pure; no renderer involved.
//
// Scene X = site x − cx, scene Z = site y − cy (down the sheet), Y up; a model
// elevation z stands (z − zmin) × vex above the floor.
import type { PlacedItem, SiteModel } from '../engine/siteModel';

export interface SceneSize {
  w: number;
  d: number;
  cx: number;
  cy: number;
  zmin: number; // always 0: the lowest ground is the floor
  zmax: number; // scene height of the highest ground
  siteX: number;
}

export const FRAME_RULES = {
  vexPerSide: 0.045, // relief wanted per foot of the larger side
  vexMinRelief: 0.1, // a flat site divides by this, not by 0
  vexStep: 0.5,
  vexMin: 1,
  vexMax: 8,
  markerUnits: 120, // the larger side holds this many marker units
  minRelief: 6,
  siteXShare: 0.29,
} as const;

export function verticalExaggeration(model: SiteModel): number {
  const { w, d } = sides(model);
  const raw = (Math.max(w, d) * FRAME_RULES.vexPerSide) / Math.max(FRAME_RULES.vexMinRelief, model.zmax - model.zmin);
  const stepped = Math.floor(raw / FRAME_RULES.vexStep + 0.5) * FRAME_RULES.vexStep;
  return Math.min(FRAME_RULES.vexMax, Math.max(FRAME_RULES.vexMin, stepped));
}

function sides(model: SiteModel) {
  return { w: model.bounds.x1 - model.bounds.x0, d: model.bounds.y1 - model.bounds.y0 };
}

export function sceneSize(model: SiteModel, vex: number): SceneSize {
  const { w, d } = sides(model);
  return {
    w,
    d,
    cx: (model.bounds.x0 + model.bounds.x1) / 2,
    cy: (model.bounds.y0 + model.bounds.y1) / 2,
    zmin: 0,
    zmax: (model.zmax - model.zmin) * vex,
    siteX: FRAME_RULES.siteXShare * w,
  };
}

export const markerUnit = (size: Pick<SceneSize, 'w' | 'd'>) => Math.max(size.w, size.d) / FRAME_RULES.markerUnits;
export const reliefOf = (size: SceneSize) => Math.max(FRAME_RULES.minRelief, size.zmax);

// Ground height at full relief (scene feet) at site feet x, y: bilinear
// between the four grid nodes around the point, clamped to the grid.
export function heightAtFn(model: SiteModel, vex: number): (x: number, y: number) => number {
  const { nx, ny, z } = model.grid;
  const { x0, y0 } = model.bounds;
  const { w, d } = sides(model);
  const clamp = (v: number, hi: number) => Math.min(hi, Math.max(0, v));
  return (x, y) => {
    if (nx < 1 || ny < 1) return 0;
    const fc = clamp(w > 0 ? ((x - x0) / w) * (nx - 1) : 0, nx - 1);
    const fr = clamp(d > 0 ? ((y - y0) / d) * (ny - 1) : 0, ny - 1);
    const c0 = Math.floor(fc);
    const r0 = Math.floor(fr);
    const c1 = Math.min(nx - 1, c0 + 1);
    const r1 = Math.min(ny - 1, r0 + 1);
    const u = fc - c0;
    const v = fr - r0;
    const top = z[r0 * nx + c0] * (1 - u) + z[r0 * nx + c1] * u;
    const bottom = z[r1 * nx + c0] * (1 - u) + z[r1 * nx + c1] * u;
    return (top * (1 - v) + bottom * v - model.zmin) * vex;
  };
}

// How far the camera reaches. The orbit's distances, the far plane and the
// fog all follow the site's size, so a large sheet zoomed out to the farthest
// distance still shows whole, and the fog moves out with the camera.
export const REACH = {
  closestMin: 60,
  closestShare: 0.06, // of the larger side
  farthestShare: 2.2,
  fogNear: 0.9, // of the larger side, at the walk's own distances
  fogFar: 3.2,
  fogFollowsFrom: 0.9, // camera distances beyond this share push the fog out
  // The walk's highest camera: its cruise height floor, its clearance floor
  // and the pull-back height, as the camera path writes them.
  walkHeightFloor: 260,
  walkClearanceFloor: 150,
  walkPullBack: 0.46,
  farMargin: 1.5,
} as const;

export function orbitLimits(size: Pick<SceneSize, 'w' | 'd'>): { closest: number; farthest: number } {
  const l = Math.max(size.w, size.d);
  return { closest: Math.max(REACH.closestMin, l * REACH.closestShare), farthest: l * REACH.farthestShare };
}

// The far plane: beyond every point of the site seen from the farthest orbit
// distance or the walk's highest pose, with a margin.
export function farPlane(size: SceneSize): number {
  const g = Math.hypot(size.w, size.d);
  const walkTop =
    size.zmax +
    Math.max(REACH.walkHeightFloor, REACH.walkPullBack * g) +
    Math.max(REACH.walkClearanceFloor, 1.1 * size.zmax, 0.06 * g);
  const cameraOut = Math.max(orbitLimits(size).farthest + size.zmax, Math.hypot(walkTop, g));
  return REACH.farMargin * (cameraOut + g + reliefOf(size));
}

// Linear fog for a camera `distance` feet from the middle of the site.
export function fogRange(size: SceneSize, distance: number): { near: number; far: number } {
  const l = Math.max(size.w, size.d);
  const push = Math.max(0, distance - REACH.fogFollowsFrom * l);
  return { near: REACH.fogNear * l + push, far: REACH.fogFar * l + push };
}

export type MarkerKind = 'sign' | 'weir' | 'casing' | 'tree' | 'fence' | 'pad' | 'stripe' | 'structure' | 'area';

const KIND_RULES: [(item: Pick<PlacedItem, 'category'>, d: string) => boolean, MarkerKind][] = [
  [(i) => i.category === 'signs', 'sign'],
  [(_, d) => d.includes('CONTROL STRUCTURE') || d.includes('WEIR'), 'weir'],
  [(_, d) => d.includes('CASING'), 'casing'],
  [(i) => i.category === 'trees', 'tree'],
  [(_, d) => d.includes('SILT FENCE'), 'fence'],
  [(_, d) => d.includes('CONSTRUCTION ENTRANCE'), 'pad'],
  [(_, d) => ['CROSSWALK', 'STOP BAR', 'STRIPE', 'MARKING', 'PARKING'].some((w) => d.includes(w)), 'stripe'],
  [(i) => i.category === 'drainage' || i.category === 'water' || i.category === 'sewer', 'structure'],
];

export function markerKind(item: Pick<PlacedItem, 'category' | 'description'>): MarkerKind {
  const d = item.description.toUpperCase();
  return KIND_RULES.find(([rule]) => rule(item, d))?.[1] ?? 'area';
}

export const removedTree = (item: Pick<PlacedItem, 'description'>) => /REMOV/i.test(item.description);
