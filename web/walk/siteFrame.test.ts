import { describe, expect, it } from 'vitest';

import { groundCrop } from './groundCrop';
import { dragStep, orbitPosition, takeCamera, wheelStep, type OrbitState } from './orbit';
import { farPlane, fogRange, heightAtFn, markerKind, orbitLimits, sceneSize, verticalExaggeration } from './siteFrame';
import { siteFixture } from './testing/siteFixture';
import { newPose, walkCamera } from './walkCamera';

describe('site frame', () => {
  it.each([
    ['a 600 × 400 site with 10 ft of relief', 600, 400, 10, 2.5],
    ['a flat site', 600, 400, 0, 8],
    ['a steep small site', 100, 100, 40, 1],
    ['a site ten times as large', 6000, 4000, 10, 8],
  ])('exaggerates %s as it should', (_, w, d, relief, vex) => {
    expect(verticalExaggeration(siteFixture({ w, d, relief }))).toBe(vex);
  });

  it('reads the ground bilinearly between nodes and clamps outside the grid', () => {
    const model = siteFixture({ w: 300, d: 300 });
    const z = new Float32Array(9).fill(10);
    z[4] = 14; // the middle node
    model.grid = { nx: 3, ny: 3, z };
    model.zmin = 10;
    const at = heightAtFn(model, 2);
    expect(at(150, 150)).toBe(8); // (14 − 10) × 2
    expect(at(75, 150)).toBe(4); // halfway to the middle
    expect(at(75, 75)).toBe(2);
    expect(at(-500, 150)).toBe(0);
    expect(at(150, 1e6)).toBe(0);
  });

  it.each([
    ['signs', 'STOP BAR', 'sign'],
    ['drainage', 'Outlet control structure', 'weir'],
    ['water', 'Steel casing', 'casing'],
    ['trees', 'Oak, to be removed', 'tree'],
    ['erosion', 'Silt fence', 'fence'],
    ['erosion', 'Temporary construction entrance', 'pad'],
    ['striping', 'Parking spaces', 'stripe'],
    ['sewer', 'Cleanout', 'structure'],
    ['asphalt', 'Asphalt pavement', 'area'],
  ] as const)('a %s item described as "%s" is a %s marker', (category, description, kind) => {
    expect(markerKind({ category, description })).toBe(kind);
  });
});

describe('camera reach', () => {
  const sites = [
    [120, 80, 2],
    [600, 400, 10],
    [720, 480, 6],
    [6000, 4000, 40],
    [20000, 3000, 80],
  ];

  it.each(sites)('keeps a %i × %i ft site inside the far plane from every camera it can have', (w, d, relief) => {
    const model = siteFixture({ w, d, relief });
    const size = sceneSize(model, verticalExaggeration(model));
    const far = farPlane(size);
    const corners = [-1, 1].flatMap((sx) =>
      [-1, 1].flatMap((sz) => [0, size.zmax].map((y) => ({ x: (sx * w) / 2, y, z: (sz * d) / 2 }))),
    );
    const cameras = [];
    for (const scale of [1, 0.62])
      for (let i = 0; i <= 100; i++) cameras.push(walkCamera(i / 100, size, newPose(), null, scale, null).pos);
    const o: OrbitState = { yaw: 0, pitch: 0, dist: orbitLimits(size).farthest, on: false, lx: 0, ly: 0 };
    for (const pitch of [0.06, 0.7, 1.45])
      for (const yaw of [0, 1, 2, 3, 4, 5])
        cameras.push(orbitPosition({ ...o, yaw, pitch }, size, () => 0, { x: 0, y: 0, z: 0 }));
    for (const c of cameras) for (const k of corners) expect(Math.hypot(c.x - k.x, c.y - k.y, c.z - k.z)).toBeLessThan(far);
  });

  it.each(sites)('leaves the middle of a %i × %i ft site clear of fog from the farthest orbit', (w, d, relief) => {
    const model = siteFixture({ w, d, relief });
    const size = sceneSize(model, verticalExaggeration(model));
    const dist = orbitLimits(size).farthest;
    const fog = fogRange(size, dist);
    expect(fog.near).toBeGreaterThanOrEqual(dist * 0.99);
    expect(fog.far).toBeLessThan(farPlane(size));
    // At the walk's own distances the fog is where it always was.
    expect(fogRange(size, 0.5 * Math.max(w, d))).toEqual({ near: 0.9 * Math.max(w, d), far: 3.2 * Math.max(w, d) });
  });
});

describe('free camera', () => {
  const model = siteFixture({ w: 1000, d: 600, relief: 10 });
  const size = sceneSize(model, verticalExaggeration(model));
  const fresh = (): OrbitState => ({ yaw: 0, pitch: 0.5, dist: 400, on: true, lx: 100, ly: 100 });

  it('turns half a radian for 100 px and ignores moves under 2 px', () => {
    const o = fresh();
    expect(dragStep(o, 101, 100.9)).toBe(false);
    expect([o.yaw, o.lx]).toEqual([0, 100]);
    expect(dragStep(o, 200, 100)).toBe(true);
    expect(o.yaw).toBeCloseTo(0.5, 12);
  });

  it.each([
    [1000, 0.06],
    [-1000, 1.45],
  ])('keeps the pitch within its range after a drag of %i px', (dy, pitch) => {
    const o = fresh();
    dragStep(o, 100, 100 + dy);
    expect(o.pitch).toBe(pitch);
  });

  it('zooms in 8 % steps between its closest and farthest distance', () => {
    const o = fresh();
    wheelStep(o, 120, size);
    expect(o.dist).toBeCloseTo(432, 9);
    for (let i = 0; i < 100; i++) wheelStep(o, 1, size);
    expect(o.dist).toBe(2200);
    for (let i = 0; i < 100; i++) wheelStep(o, -3, size);
    expect(o.dist).toBe(60);
  });

  it('takes the orbit through the camera and stays 12 ft above the ground', () => {
    const o = fresh();
    takeCamera(o, { x: 300, y: 400 + size.zmax / 2, z: 0 }, size);
    expect(o.dist).toBe(500);
    expect(o.pitch).toBeCloseTo(Math.asin(0.8), 12);
    const p = orbitPosition({ ...o, pitch: 0.06 }, size, () => 800, { x: 0, y: 0, z: 0 });
    expect(p.y).toBe(812);
  });
});

describe('ground image', () => {
  it('is the sheet as viewed, without the footer band below it', () => {
    // A 36 × 24 in sheet at 1" = 20', on a page grown by its footer band.
    const crop = groundCrop(2592, 1808.47, { label: 'C-2.0', page: 4, overlayPage: 5, widthFt: 720, heightFt: 480 }, 20);
    expect([crop.w, crop.h]).toEqual([2592, 1728]);
    expect(crop.pixelsW).toBe(4096);
    expect(crop.pixelsH).toBe(Math.ceil(1728 * (4096 / 2592)));
  });

  it('holds at most 3.2 pixels per point on a small sheet', () => {
    expect(groundCrop(612, 850, { label: 'A', page: 0, overlayPage: 1, widthFt: 170, heightFt: 220 }, 20)).toMatchObject({
      h: 792,
      scale: 3.2,
      pixelsW: 1959,
      pixelsH: 2535,
    });
  });
});
