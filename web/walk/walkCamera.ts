// Where the walk's camera is, and what it looks at, for a progress 0 … 1.
// Five phases: an opening look across the site, a rise onto an orbit about
// the pond (or the middle), a 216° orbit, a cruise along a curve across the
// site, and a pull back over the whole of it.
//
// The pose is continuous over the whole walk: the look-at point eases from
// the orbit's centre onto the curve ahead, runs past the curve's end along its
// last direction (so the camera never stands over the point it looks at and
// never looks straight down), and the look-at height eases between phases.
import type { SceneSize } from './siteFrame';

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

export interface CameraPose {
  pos: Point3;
  look: Point3;
}

export const CAMERA_PATH = {
  phaseEnds: [0.1, 0.24, 0.42, 0.8, 1],
  orbitRadius: 0.36, // of the site's diagonal
  orbitStart: -1.15 * Math.PI,
  orbitSweep: 1.2 * Math.PI,
  lookAhead: 0.08, // of the cruise curve
  lookOntoCurve: 0.2, // share of the cruise over which the look-at leaves the orbit's centre
  // Look-at heights (× the highest ground) at the end of each phase; the first
  // phase holds the first.
  lookHeights: [0.15, 0.3, 0.35, 0.3, 0.3],
  clearanceProbe: 0.05, // the ground is also cleared this share of the way to the look-at point
  // The steepest view below the horizon: a camera over a small site would
  // otherwise look almost straight down at the end of the cruise.
  maxDownAngle: (80 * Math.PI) / 180,
} as const;

const smooth = (u: number) => u * u * (3 - 2 * u);
const lerp = (a: number, b: number, q: number) => a + (b - a) * q;

export function walkCamera(
  progress: number,
  size: SceneSize,
  out: CameraPose,
  groundAt?: ((x: number, z: number) => number) | null,
  scale = 1,
  pondCentre?: { x: number; z: number } | null,
): CameraPose {
  const P = Math.min(1, Math.max(0, Number.isFinite(progress) ? progress : 0));
  const { w: W, d: D } = size;
  const G = Math.hypot(W, D) * scale;
  const T = size.zmax;
  const ox = pondCentre?.x ?? 0;
  const oz = pondCentre?.z ?? 0;
  const r = CAMERA_PATH.orbitRadius * G;
  const orbit = (u: number): [number, number] => {
    const th = CAMERA_PATH.orbitStart + CAMERA_PATH.orbitSweep * u;
    return [ox + r * Math.cos(th), oz + r * Math.sin(th)];
  };
  const H0 = T + 0.075 * G;
  const H1 = T + 0.3 * G;
  const Hc = T + Math.max(260, 0.22 * G);
  const He = T + 0.46 * G;
  const H2 = H1 - 0.35 * (H1 - Hc);
  const xs = Math.min(0.44 * W, size.siteX);
  const B0 = orbit(1);
  const C: [number, number] = [0.1 * xs, -0.06 * D];
  const E: [number, number] = [-xs, -0.02 * D];
  const bez = (u: number): [number, number] => [
    (1 - u) ** 2 * B0[0] + 2 * (1 - u) * u * C[0] + u * u * E[0],
    (1 - u) ** 2 * B0[1] + 2 * (1 - u) * u * C[1] + u * u * E[1],
  ];
  // Ahead on the curve; past its end, along its last direction.
  const ahead = (u: number): [number, number] => {
    if (u <= 1) return bez(u);
    const k = 2 * (u - 1);
    return [E[0] + k * (E[0] - C[0]), E[1] + k * (E[1] - C[1])];
  };
  const lerp2 = (a: [number, number], b: [number, number], q: number): [number, number] => [
    lerp(a[0], b[0], q),
    lerp(a[1], b[1], q),
  ];

  const ends = CAMERA_PATH.phaseEnds;
  const phase = ends.findIndex((e) => P <= e);
  const a = phase === 0 ? 0 : ends[phase - 1];
  const q = smooth((P - a) / (ends[phase] - a));
  const lh = CAMERA_PATH.lookHeights;
  const lookY = T * (phase === 0 ? lh[0] : lerp(lh[phase - 1], lh[phase], q));
  const start: [number, number] = [-0.44 * W, 0.3168 * D];
  const openLook: [number, number] = [0.06 * W, -0.12 * D];
  let pos: [number, number];
  let look: [number, number];
  let h: number;
  switch (phase) {
    case 0:
      pos = [-0.44 * W, lerp(0.44 * D, 0.3168 * D, q)];
      h = H0;
      look = [lerp(0.12 * W, openLook[0], q), lerp(-0.05 * D, openLook[1], q)];
      break;
    case 1:
      pos = lerp2(start, orbit(0), q);
      h = lerp(H0, H1, q);
      look = lerp2(openLook, [ox, oz], q);
      break;
    case 2:
      pos = orbit(q);
      h = H1 - 0.35 * (H1 - Hc) * q;
      look = [ox, oz];
      break;
    case 3:
      pos = bez(q);
      h = lerp(H2, Hc, smooth(Math.min(1, 1.4 * q)));
      look = lerp2([ox, oz], ahead(q + CAMERA_PATH.lookAhead), smooth(Math.min(1, q / CAMERA_PATH.lookOntoCurve)));
      break;
    default:
      pos = lerp2(E, [0, 0.62 * D], q);
      h = lerp(Hc, He, q);
      look = lerp2(ahead(1 + CAMERA_PATH.lookAhead), [0, 0], q);
  }
  if (groundAt) {
    const c = Math.max(150, 1.1 * T, 0.06 * G);
    const probe = lerp2(pos, look, CAMERA_PATH.clearanceProbe);
    h = Math.max(h, groundAt(pos[0], pos[1]) + c, groundAt(probe[0], probe[1]) + c);
  }
  // Too steep: the look-at point moves out along the heading.
  const hx = look[0] - pos[0];
  const hz = look[1] - pos[1];
  const across = Math.hypot(hx, hz);
  const wanted = (h - lookY) / Math.tan(CAMERA_PATH.maxDownAngle);
  if (across > 0 && across < wanted) look = [pos[0] + (hx / across) * wanted, pos[1] + (hz / across) * wanted];
  out.pos.x = pos[0];
  out.pos.y = h;
  out.pos.z = pos[1];
  out.look.x = look[0];
  out.look.y = lookY;
  out.look.z = look[1];
  return out;
}

export const newPose = (): CameraPose => ({ pos: { x: 0, y: 0, z: 0 }, look: { x: 0, y: 0, z: 0 } });
