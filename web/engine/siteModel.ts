// The site model for the 3D walk, as the worker's `done` answer carries it and
// every version stores it. All x, y are feet on the common frame.
import type { CategoryKey, ItemStatus, Work } from './records';

export interface SiteFrame {
  sheets: string[]; // labels of the frame sheets, in page order
  feetPerInch: number;
}

export interface SiteBounds {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

export interface HeightGrid {
  nx: number;
  ny: number;
  z: Float32Array; // row by row: column c of row r at r × nx + c
}

export interface ElevationPoint {
  x: number;
  y: number;
  z: number;
  kind: 'contour' | 'spot';
  sheet: string;
}

export interface ContourLine {
  z: number;
  pts: number[]; // x, y, x, y …
  sheet: string;
}

export interface SitePond {
  z: number;
  ring: number[];
  bottom: number | null;
  dhw: number | null;
}

export interface PlacedItem {
  n: number;
  key: string;
  mark: string;
  category: CategoryKey;
  description: string;
  quantity: number;
  unit: string;
  quantityKnown: boolean;
  work: Work;
  status: ItemStatus;
  sheet: string;
  x: number;
  y: number;
}

export interface UnplacedItem {
  n: number;
  description: string;
  sheet: string;
  why: string;
  category: CategoryKey;
  quantity: number;
  unit: string;
  quantityKnown: boolean;
  work: Work;
}

export interface SiteCount {
  category: CategoryKey;
  label: string;
  display: string;
  placed: number;
}

export interface SitePlate {
  label: string;
  page: number;
  overlayPage: number;
  widthFt: number;
  heightFt: number;
}

export type Landmark =
  | { kind: 'street' | 'wetland' | 'setback'; label: string; x: number; y: number }
  | { kind: 'conflict'; id: string; label: string; headline: string; x: number; y: number; values: string };

export interface PondPlan {
  ring: number[];
  areaSF: number | null;
  bottom: number | null;
  source: string;
}

export interface SheetTie {
  sheet: string;
  fromFeetPerInch: number;
  dx: number;
  dy: number;
  points: number;
  residualFt: number;
  via: string;
}

export interface SiteModel {
  source: SiteFrame;
  bounds: SiteBounds;
  grid: HeightGrid;
  zmin: number;
  zmax: number;
  elevations: ElevationPoint[];
  contours: ContourLine[];
  pond: SitePond | null;
  placed: PlacedItem[];
  unplaced: UnplacedItem[];
  counts: SiteCount[];
  notes: string[];
  plate: SitePlate | null; // present in every delivered model
  landmarks: Landmark[];
  pondPlan: PondPlan | null;
  ties: SheetTie[];
}
