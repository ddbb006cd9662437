// The free camera of the walk dialog: an orbit about the middle of the
// site's height, turned by drags and zoomed by the wheel. Pure state steps.
import { orbitLimits, type SceneSize } from './siteFrame';
import type { Point3 } from './walkCamera';

export interface OrbitState {
  yaw: number;
  pitch: number;
  dist: number;
  on: boolean; // a drag is under way
  lx: number;
  ly: number;
}

export const ORBIT = {
  minMove: 2, // |Δx| + |Δy| in pixels before a drag step counts
  yawPerPx: 0.005,
  pitchPerPx: 0.004,
  pitchMin: 0.06,
  pitchMax: 1.45, // never straight down
  takePitch: 0.99,
  wheelStep: 0.08,
  groundClearance: 12, // feet above the ground under the camera
} as const;

export const orbitHeight = (size: SceneSize) => (size.zmin + size.zmax) / 2;
const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

// The orbit that passes through the camera's current position.
export function takeCamera(o: OrbitState, c: Point3, size: SceneSize): void {
  const m = orbitHeight(size);
  o.dist = Math.max(orbitLimits(size).closest, Math.hypot(c.x, c.y - m, c.z));
  o.yaw = Math.atan2(c.z, c.x);
  o.pitch = Math.asin(clamp((c.y - m) / o.dist, -ORBIT.takePitch, ORBIT.takePitch));
}

// One pointer move of a drag; false when it was too small to count.
export function dragStep(o: OrbitState, x: number, y: number): boolean {
  const dx = x - o.lx;
  const dy = y - o.ly;
  if (Math.abs(dx) + Math.abs(dy) < ORBIT.minMove) return false;
  o.lx = x;
  o.ly = y;
  o.yaw += dx * ORBIT.yawPerPx;
  o.pitch = clamp(o.pitch - dy * ORBIT.pitchPerPx, ORBIT.pitchMin, ORBIT.pitchMax);
  return true;
}

export function wheelStep(o: OrbitState, deltaY: number, size: SceneSize): void {
  const { closest, farthest } = orbitLimits(size);
  o.dist = clamp(o.dist * (1 + ORBIT.wheelStep * Math.sign(deltaY)), closest, farthest);
}

export function orbitPosition(o: OrbitState, size: SceneSize, groundAt: (x: number, z: number) => number, out: Point3): Point3 {
  const m = orbitHeight(size);
  out.x = Math.cos(o.yaw) * Math.cos(o.pitch) * o.dist;
  out.z = Math.sin(o.yaw) * Math.cos(o.pitch) * o.dist;
  out.y = Math.max(m + Math.sin(o.pitch) * o.dist, groundAt(out.x, out.z) + ORBIT.groundClearance);
  return out;
}
