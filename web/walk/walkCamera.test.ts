import { describe, expect, it } from 'vitest';

import { sceneSize, verticalExaggeration, type SceneSize } from './siteFrame';
import { siteFixture } from './testing/siteFixture';
import { newPose, walkCamera, type CameraPose } from './walkCamera';

function sizeOf(w: number, d: number, relief: number): SceneSize {
  const model = siteFixture({ w, d, relief });
  return sceneSize(model, verticalExaggeration(model));
}

const cases: { name: string; size: SceneSize; scale: number; pond: { x: number; z: number } | null }[] = [
  { name: 'a 600 × 400 site about its pond', size: sizeOf(600, 400, 10), scale: 1, pond: { x: -120, z: -60 } },
  { name: 'a 6000 × 4000 site about its middle', size: sizeOf(6000, 4000, 40), scale: 1, pond: null },
  { name: 'the portrait cut of a 720 × 480 sheet', size: sizeOf(720, 480, 5), scale: 0.62, pond: { x: 100, z: 50 } },
  { name: 'a small flat site', size: sizeOf(120, 80, 0), scale: 1, pond: null },
  { name: 'a tall narrow site', size: sizeOf(200, 1400, 25), scale: 1, pond: null },
];

const pose = (p: number, c: (typeof cases)[number], ground?: (x: number, z: number) => number): CameraPose =>
  walkCamera(p, c.size, newPose(), ground ?? null, c.scale, c.pond);
const heading = (q: CameraPose) => Math.atan2(q.look.z - q.pos.z, q.look.x - q.pos.x);
const turn = (a: number, b: number) => Math.abs(Math.atan2(Math.sin(b - a), Math.cos(b - a)));
const gap = (a: CameraPose['pos'], b: CameraPose['pos']) => Math.hypot(a.x - b.x, a.y - b.y, a.z - b.z);

describe('walk camera', () => {
  const steps = 6000;

  it.each(cases)('moves and turns smoothly over the whole walk: $name', (c) => {
    const G = Math.hypot(c.size.w, c.size.d) * c.scale + c.size.zmax + 300;
    let prev = pose(0, c);
    for (let i = 1; i <= steps; i++) {
      const next = pose(i / steps, c);
      const at = `at ${(i / steps).toFixed(4)}`;
      // A walk of a few hundred feet per tenth: no step of 1/6000 jumps.
      expect(gap(prev.pos, next.pos), `position ${at}`).toBeLessThan(0.004 * G);
      expect(gap(prev.look, next.look), `look-at ${at}`).toBeLessThan(0.004 * G);
      expect(turn(heading(prev), heading(next)), `heading ${at}`).toBeLessThan(0.03);
      prev = next;
    }
  });

  it.each(cases)('never looks straight down: $name', (c) => {
    for (let i = 0; i <= steps; i += 3) {
      const q = pose(i / steps, c);
      const down = Math.atan2(q.pos.y - q.look.y, Math.hypot(q.look.x - q.pos.x, q.look.z - q.pos.z));
      expect(down, `at ${i / steps}`).toBeLessThanOrEqual((80 * Math.PI) / 180 + 1e-9);
    }
  });

  it('clamps the progress and keeps no state', () => {
    const c = cases[0];
    expect(pose(1.5, c)).toEqual(pose(1, c));
    expect(pose(-2, c)).toEqual(pose(0, c));
    expect(pose(Number.NaN, c)).toEqual(pose(0, c));
    pose(0.3, c);
    expect(pose(0.61, c)).toEqual(pose(0.61, c));
  });

  it('keeps its clearance over a hill under the path', () => {
    const c = cases[0];
    const hill = (x: number, z: number) => Math.max(0, 900 - Math.hypot(x, z));
    for (const p of [0, 0.05, 0.3, 0.5, 0.9, 1]) {
      const q = pose(p, c, hill);
      expect(q.pos.y, `at ${p}`).toBeGreaterThanOrEqual(hill(q.pos.x, q.pos.z) + 150 - 1e-9);
    }
  });

  it('orbits the pond when there is one and the middle otherwise', () => {
    for (const c of [cases[0], cases[1]]) {
      const q = pose(0.33, c);
      expect([q.look.x, q.look.z]).toEqual([c.pond?.x ?? 0, c.pond?.z ?? 0]);
      const r = Math.hypot(q.pos.x - (c.pond?.x ?? 0), q.pos.z - (c.pond?.z ?? 0));
      expect(r).toBeCloseTo(0.36 * Math.hypot(c.size.w, c.size.d), 6);
    }
  });
});
