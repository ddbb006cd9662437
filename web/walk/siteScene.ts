// The lit 3D scene of a site model: terrain (draped with the plate sheet when
// a ground image is given), the pond's water, one marker with a label card
// per placed item, the landmarks and a plan-north arrow. Markers, landmarks
// and water start hidden and the terrain flat; the walk reveals them.
import * as THREE from 'three';

import type { CategoryKey } from '../engine/records';
import type { Landmark, PlacedItem, SiteModel } from '../engine/siteModel';
import { makeLabelSprite, sizeLabelSprites, type LabelCard, type LabelSprite } from './labels';
import {
  fogRange,
  heightAtFn,
  markerKind,
  markerUnit,
  reliefOf,
  removedTree,
  sceneSize,
  verticalExaggeration,
  type SceneSize,
} from './siteFrame';
import { formatQuantity } from './timeline';

export type CategoryColour = (category: CategoryKey) => readonly [number, number, number] | readonly number[];

export interface SceneMark {
  obj: THREE.Group;
  item: PlacedItem;
  label: LabelSprite;
}

export interface SiteScene {
  scene: THREE.Scene;
  ground: THREE.Mesh;
  water: THREE.Mesh | null;
  marks: SceneMark[];
  landmarkObjs: THREE.Group[];
  vex: number;
  rise: number;
  setRise(t: number): void;
  size: SceneSize;
  heightAt(x: number, y: number): number;
  groundAt(x: number, z: number): number;
  pondCentre: { x: number; z: number } | null;
  // Fog for a camera at `position`: it moves out as the camera does.
  fitFog(position: THREE.Vector3): void;
  sizeLabels(camera: THREE.PerspectiveCamera, widthPx: number, heightPx: number): void;
  dispose(): void;
}

const SCENE_LOOK = {
  background: '#0A0A0A',
  groundTint: '#EDE6D4',
  groundPlain: '#E3DCC6',
  groundRoughness: 0.94,
  water: { color: '#18658A', roughness: 0.08, metalness: 0.55, opacity: 0.93, minLift: 1.5, liftShare: 0.1 },
  markerMetalness: 0.1,
  labelHeight: 0.62, // U
  labelLift: 0.2, // U above the kind's label height
  gold: '#C9A227',
} as const;

interface PartSpec {
  geo: THREE.BufferGeometry;
  color: string | readonly number[];
  roughness: number;
  metalness?: number;
  y: number;
  x?: number;
  z?: number;
  rx?: number;
  ry?: number;
  rz?: number;
  opacity?: number;
  doubleSided?: boolean;
  emissive?: number;
}

function material(p: PartSpec, defaultMetalness: number): THREE.MeshStandardMaterial {
  const m = new THREE.MeshStandardMaterial({ roughness: p.roughness, metalness: p.metalness ?? defaultMetalness });
  // A category colour is taken as linear light, without conversion.
  if (typeof p.color === 'string') m.color.set(p.color);
  else m.color.setRGB(p.color[0], p.color[1], p.color[2], THREE.LinearSRGBColorSpace);
  if (p.opacity !== undefined) {
    m.transparent = true;
    m.opacity = p.opacity;
  }
  if (p.doubleSided) m.side = THREE.DoubleSide;
  if (p.emissive) {
    m.emissive.copy(m.color);
    m.emissiveIntensity = p.emissive;
  }
  return m;
}

function part(p: PartSpec, defaultMetalness: number): THREE.Mesh {
  const mesh = new THREE.Mesh(p.geo, material(p, defaultMetalness));
  mesh.position.set(p.x ?? 0, p.y, p.z ?? 0);
  mesh.rotation.set(p.rx ?? 0, p.ry ?? 0, p.rz ?? 0);
  return mesh;
}

const cyl = (rt: number, rb: number, len: number, sides: number) => new THREE.CylinderGeometry(rt, rb, len, sides);
const box = (w: number, h: number, d: number) => new THREE.BoxGeometry(w, h, d);

// The parts of a marker kind (sizes in U) and the height of its label.
function markerParts(item: PlacedItem, U: number, colour: readonly number[]): { parts: PartSpec[]; labelAt: number } {
  switch (markerKind(item)) {
    case 'sign': {
      const face = () => new THREE.CircleGeometry(0.5 * U, 8);
      return {
        labelAt: 2.6,
        parts: [
          { geo: cyl(0.07 * U, 0.07 * U, 1.7 * U, 6), color: '#9A958A', roughness: 0.7, y: 0.85 * U },
          { geo: face(), color: '#B0221A', roughness: 0.55, y: 1.9 * U, z: 0.02 },
          { geo: face(), color: '#8E1B14', roughness: 0.6, y: 1.9 * U, z: -0.02, ry: Math.PI },
          { geo: new THREE.RingGeometry(0.42 * U, 0.5 * U, 8), color: '#F4F1E8', roughness: 0.45, y: 1.9 * U, z: 0.03 },
        ],
      };
    }
    case 'weir': {
      const notch = { color: '#0A0A0A', roughness: 1, metalness: 0, y: 1.33 * U };
      return {
        labelAt: 2.1,
        parts: [
          { geo: box(1.6 * U, 1.5 * U, 0.22 * U), color: '#BDB9AC', roughness: 0.9, metalness: 0, y: 0.75 * U },
          { ...notch, geo: box(0.62 * U, 0.34 * U, 0.3 * U), x: -0.352 * U },
          { ...notch, geo: box(0.18 * U, 0.34 * U, 0.3 * U), x: 0.48 * U },
        ],
      };
    }
    case 'casing':
      return {
        labelAt: 1.1,
        parts: [
          {
            geo: cyl(0.22 * U, 0.22 * U, 2.6 * U, 12),
            color: '#9AA7AE',
            roughness: 0.4,
            metalness: 0.6,
            y: 0.12 * U,
            rz: Math.PI / 2,
          },
        ],
      };
    case 'tree':
      return removedTree(item)
        ? {
            labelAt: 0.7,
            parts: [
              { geo: cyl(0.1 * U, 0.13 * U, 0.26 * U, 8), color: '#6B5B3E', roughness: 0.95, y: 0.13 * U },
              { geo: new THREE.CircleGeometry(0.1 * U, 10), color: '#C9B893', roughness: 0.9, y: 0.27 * U, rx: -Math.PI / 2 },
            ],
          }
        : {
            labelAt: 1.8,
            parts: [
              { geo: cyl(0.1 * U, 0.13 * U, 0.8 * U, 8), color: '#6B5B3E', roughness: 0.95, y: 0.4 * U },
              { geo: new THREE.SphereGeometry(0.5 * U, 10, 8), color: '#2F6B36', roughness: 0.9, y: 1.1 * U },
            ],
          };
    case 'fence':
      return {
        labelAt: 0.9,
        parts: Array.from({ length: 9 }, (_, k) => ({
          geo: box(0.5 * U, 0.34 * U, 0.05 * U),
          color: '#8E8F4A',
          roughness: 0.9,
          y: 0.17 * U,
          x: 0.9 * (k - 4) * U,
        })),
      };
    case 'pad':
      return { labelAt: 0.8, parts: [{ geo: box(1.5 * U, 0.14 * U, 1.1 * U), color: '#8B8275', roughness: 1, y: 0.07 * U }] };
    case 'stripe':
      return { labelAt: 0.7, parts: [{ geo: box(1.5 * U, 0.06 * U, 0.22 * U), color: '#F4F1E8', roughness: 0.6, y: 0.03 * U }] };
    case 'structure':
      return {
        labelAt: 1.5,
        parts: [
          { geo: box(0.7 * U, 0.9 * U, 0.7 * U), color: colour, roughness: 0.6, y: 0.45 * U },
          { geo: box(0.85 * U, 0.1 * U, 0.85 * U), color: '#BDB9AC', roughness: 0.9, y: 0.95 * U },
        ],
      };
    default:
      return { labelAt: 0.8, parts: [{ geo: cyl(0.7 * U, 0.7 * U, 0.08 * U, 16), color: colour, roughness: 0.7, y: 0.04 * U }] };
  }
}

export function itemCard(item: PlacedItem): LabelCard {
  return {
    title: item.mark ? `${item.mark} — ${item.description}` : item.description,
    value: item.quantityKnown ? `${formatQuantity(item.quantity)} ${item.unit}` : 'quantity not stated on the plans',
    note: item.sheet,
  };
}

// A landmark's parts, label card, label height, base height (all in U), wanted pixels and rank.
function landmarkLook(l: Landmark, U: number) {
  const pole = (radius: number, len: number): PartSpec => ({
    geo: cyl(radius * U, radius * U, len * U, 6),
    color: SCENE_LOOK.gold,
    roughness: 0.4,
    metalness: 0.6,
    y: (len / 2) * U,
  });
  if (l.kind === 'street') {
    return {
      parts: [pole(0.05, 1.4)],
      card: { title: l.label.toUpperCase(), value: 'existing right of way' },
      at: 1.4,
      base: 0.8,
      px: 58,
      rank: 2,
    };
  }
  if (l.kind === 'wetland' || l.kind === 'setback') {
    const ring: PartSpec = {
      geo: new THREE.RingGeometry(1.1 * U, 1.45 * U, 28),
      color: l.kind === 'wetland' ? '#2F6B36' : '#6E8F3A',
      roughness: 0.9,
      opacity: 0.9,
      doubleSided: true,
      y: 0.05 * U,
      rx: -Math.PI / 2,
    };
    const value = l.kind === 'wetland' ? 'conservation area' : 'as drawn on the site plan';
    return { parts: [ring], card: { title: l.label, value }, at: 0.9, base: 0.68, px: 58, rank: 2 };
  }
  const c = l as Partial<Extract<Landmark, { kind: 'conflict' }>> & Landmark;
  const flag: PartSpec = {
    geo: new THREE.PlaneGeometry(1.4 * U, 0.9 * U),
    color: SCENE_LOOK.gold,
    roughness: 0.35,
    metalness: 0.5,
    doubleSided: true,
    emissive: 0.35,
    x: 0.7 * U,
    y: 2.8 * U,
  };
  return {
    parts: [pole(0.07, 3.2), flag],
    card: { title: `${c.id ?? ''} — ${c.label}`, value: c.values ?? '', note: 'the sheets disagree' },
    at: 3.4,
    base: 0.7,
    px: 62,
    rank: 3,
  };
}

function terrain(model: SiteModel, size: SceneSize, vex: number, texture: THREE.Texture | null) {
  const { nx, ny, z } = model.grid;
  const { w: W, d: D } = size;
  const count = nx * ny;
  const full = new Float32Array(count);
  const positions = new Float32Array(count * 3);
  const uvs = new Float32Array(count * 2);
  for (let r = 0; r < ny; r++) {
    for (let c = 0; c < nx; c++) {
      const i = r * nx + c;
      full[i] = (z[i] - model.zmin) * vex;
      positions[i * 3] = -W / 2 + (c * W) / Math.max(1, nx - 1);
      positions[i * 3 + 1] = full[i];
      positions[i * 3 + 2] = -D / 2 + (r * D) / Math.max(1, ny - 1);
      // The image's top-left corner on the site's top-left corner.
      uvs[i * 2] = c / Math.max(1, nx - 1);
      uvs[i * 2 + 1] = 1 - r / Math.max(1, ny - 1);
    }
  }
  const index: number[] = [];
  for (let r = 0; r + 1 < ny; r++) {
    for (let c = 0; c + 1 < nx; c++) {
      const a = r * nx + c;
      index.push(a, a + nx, a + 1, a + 1, a + nx, a + nx + 1);
    }
  }
  const geo = new THREE.BufferGeometry();
  geo.setIndex(index);
  geo.setAttribute('position', new THREE.BufferAttribute(positions, 3));
  geo.setAttribute('uv', new THREE.BufferAttribute(uvs, 2));
  geo.computeVertexNormals(); // once, at full relief, and kept
  const fullNormals = (geo.getAttribute('normal').array as Float32Array).slice();
  const mat = new THREE.MeshStandardMaterial({ roughness: SCENE_LOOK.groundRoughness, metalness: 0 });
  if (texture) {
    mat.map = texture;
    mat.color.set(SCENE_LOOK.groundTint);
  } else mat.color.set(SCENE_LOOK.groundPlain);
  const mesh = new THREE.Mesh(geo, mat);
  mesh.name = 'ground';
  const shape = (t: number) => {
    const s = t * t * (3 - 2 * t);
    const pos = geo.getAttribute('position') as THREE.BufferAttribute;
    const nor = geo.getAttribute('normal') as THREE.BufferAttribute;
    const p = pos.array as Float32Array;
    const n = nor.array as Float32Array;
    for (let i = 0; i < count; i++) {
      p[i * 3 + 1] = full[i] * s;
      const bx = s * fullNormals[i * 3];
      const by = s * fullNormals[i * 3 + 1] + (1 - s);
      const bz = s * fullNormals[i * 3 + 2];
      const len = Math.hypot(bx, by, bz) || 1;
      n[i * 3] = bx / len;
      n[i * 3 + 1] = by / len;
      n[i * 3 + 2] = bz / len;
    }
    pos.needsUpdate = true;
    nor.needsUpdate = true;
    geo.computeBoundingSphere();
  };
  return { mesh, shape };
}

export function buildSiteScene(model: SiteModel, groundTexture: THREE.Texture | null, colourOf: CategoryColour): SiteScene {
  const vex = verticalExaggeration(model);
  const size = sceneSize(model, vex);
  const { w: W, d: D, cx, cy } = size;
  const L = Math.max(W, D);
  const U = markerUnit(size);
  const R = reliefOf(size);
  const heightAt = heightAtFn(model, vex);
  const scene = new THREE.Scene();
  scene.background = new THREE.Color(SCENE_LOOK.background);
  const fog = fogRange(size, 0);
  scene.fog = new THREE.Fog(SCENE_LOOK.background, fog.near, fog.far);

  const ground = terrain(model, size, vex, groundTexture);
  scene.add(ground.mesh);

  let water: THREE.Mesh | null = null;
  let pondCentre: { x: number; z: number } | null = null;
  const ring = model.pondPlan?.ring ?? [];
  if (model.pondPlan && ring.length >= 6) {
    const shape = new THREE.Shape();
    let sx = 0;
    let sz = 0;
    const n = Math.floor(ring.length / 2);
    for (let i = 0; i < n; i++) {
      const x = ring[2 * i] - cx;
      const z = ring[2 * i + 1] - cy;
      sx += x;
      sz += z;
      // Drawn in the shape's plane as (X, −Z), then laid flat onto (X, Z).
      if (i === 0) shape.moveTo(x, -z);
      else shape.lineTo(x, -z);
    }
    shape.closePath();
    const level =
      ((model.pondPlan.bottom ?? model.zmin) - model.zmin) * vex +
      Math.max(SCENE_LOOK.water.minLift, (model.zmax - model.zmin) * vex * SCENE_LOOK.water.liftShare);
    const w = SCENE_LOOK.water;
    water = part(
      {
        geo: new THREE.ShapeGeometry(shape),
        color: w.color,
        roughness: w.roughness,
        metalness: w.metalness,
        opacity: w.opacity,
        doubleSided: true,
        y: level,
        rx: -Math.PI / 2,
      },
      0,
    );
    water.name = 'pond';
    water.visible = false;
    scene.add(water);
    pondCentre = { x: sx / n, z: sz / n };
  }

  const labels: LabelSprite[] = [];
  const fixedLabels: LabelSprite[] = []; // landmark and north labels: shown whenever their group is
  const marks: SceneMark[] = [];
  for (const item of [...model.placed].sort((a, b) => a.n - b.n)) {
    const group = new THREE.Group();
    group.position.set(item.x - cx, heightAt(item.x, item.y), item.y - cy);
    const { parts, labelAt } = markerParts(item, U, colourOf(item.category));
    for (const p of parts) {
      const mesh = part(p, SCENE_LOOK.markerMetalness);
      mesh.userData.item = item;
      group.add(mesh);
    }
    const label = makeLabelSprite(itemCard(item), SCENE_LOOK.labelHeight * U);
    label.position.set(0, (labelAt + SCENE_LOOK.labelLift) * U, 0);
    label.userData.item = item;
    group.add(label);
    group.userData.item = item;
    group.visible = false;
    scene.add(group);
    labels.push(label);
    marks.push({ obj: group, item, label });
  }

  const landmarkObjs: THREE.Group[] = [];
  const landmarkLabels: LabelSprite[] = [];
  for (const l of model.landmarks) {
    const look = landmarkLook(l, U);
    const group = new THREE.Group();
    group.position.set(l.x - cx, heightAt(l.x, l.y), l.y - cy);
    for (const p of look.parts) group.add(part(p, 0));
    const label = makeLabelSprite(look.card, look.base * U);
    label.position.set(0, look.at * U, 0);
    label.userData.wantPx = look.px;
    label.userData.rank = look.rank;
    group.add(label);
    group.userData.landmark = l;
    group.visible = false;
    scene.add(group);
    landmarkObjs.push(group);
    landmarkLabels.push(label);
  }

  const north = new THREE.Group();
  const nxSite = model.bounds.x0 + 0.06 * W;
  const nySite = model.bounds.y0 + 0.9 * D;
  north.position.set(nxSite - cx, heightAt(nxSite, nySite) + 0.1 * R, nySite - cy);
  north.add(part({ geo: cyl(0.09 * U, 0.09 * U, 2.8 * U, 6), color: '#F2EFE6', roughness: 0.5, y: 0, rx: Math.PI / 2 }, 0));
  north.add(
    part(
      {
        geo: new THREE.ConeGeometry(0.4 * U, 1.05 * U, 10),
        color: SCENE_LOOK.gold,
        roughness: 0.35,
        metalness: 0.5,
        y: 0,
        z: -1.9 * U,
        rx: -Math.PI / 2,
      },
      0,
    ),
  );
  const northLabel = makeLabelSprite({ title: 'N', value: 'plan north' }, 0.7 * U);
  northLabel.position.set(0, 1.1 * U, -1.9 * U);
  northLabel.userData.wantPx = 58;
  northLabel.userData.rank = 2;
  north.add(northLabel);
  north.visible = false;
  scene.add(north);
  landmarkObjs.push(north);
  fixedLabels.push(...landmarkLabels, northLabel);
  labels.push(...fixedLabels);

  const sun = new THREE.DirectionalLight('#FFF6E6', 2.3);
  sun.position.set(-0.5 * W, 12 * R + 0.4 * L, 0.6 * D);
  sun.target.position.set(0, 0, 0);
  scene.add(sun, sun.target);
  scene.add(new THREE.HemisphereLight('#CFE0EA', '#3A362E', 1));
  scene.add(new THREE.AmbientLight('#FFFFFF', 0.3));

  const self: SiteScene = {
    scene,
    ground: ground.mesh,
    water,
    marks,
    landmarkObjs,
    vex,
    rise: 0,
    setRise(t) {
      ground.shape(Math.min(1, Math.max(0, t)));
      self.rise = t;
    },
    size,
    heightAt,
    groundAt: (x, z) => heightAt(x + cx, z + cy),
    pondCentre,
    fitFog(position) {
      const f = fogRange(size, Math.hypot(position.x, position.y - size.zmax / 2, position.z));
      (scene.fog as THREE.Fog).near = f.near;
      (scene.fog as THREE.Fog).far = f.far;
    },
    sizeLabels(camera, widthPx, heightPx) {
      for (const l of fixedLabels) l.visible = true;
      sizeLabelSprites(labels, camera, widthPx, heightPx);
    },
    dispose() {
      scene.traverse((o) => {
        const mesh = o as THREE.Mesh | THREE.Sprite;
        if (!('material' in mesh) || !mesh.material) return;
        mesh.geometry?.dispose();
        for (const m of Array.isArray(mesh.material) ? mesh.material : [mesh.material]) {
          const map = (m as THREE.MeshStandardMaterial).map;
          if (map && map !== groundTexture) map.dispose();
          m.dispose();
        }
      });
    },
  };
  ground.shape(0);
  return self;
}
