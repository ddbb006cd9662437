// A site model of the example plan set for the walk's browser tests and
// bench, made from the native build's own takeoff of the example PDF (its
// result and "Overlay.pdf") and the grading sheet's elevation labels, in the
// stored model's shape. The engine's model builder fills the same record.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import type { TakeoffResult } from '../../engine/records';
import type { ElevationPoint, Landmark, PlacedItem, SiteModel, UnplacedItem } from '../../engine/siteModel';

export const examplePdf = fileURLToPath(new URL('../../public/example/Bramholt-LotF.pdf', import.meta.url));
const defaultCli = fileURLToPath(new URL('../../../build-release/bin/varnolt-cli', import.meta.url));

const EXAMPLE = {
  feetPerInch: 20,
  gradingPage: 6, // C-3.0, where the elevations are labelled
  platePage: 4, // C-2.0 site and paving plan
  sheetHeightPt: 1728,
  gridNodes: 150,
  pondBottom: 18,
  pondHighWater: 23.1,
  // The pond as C-2.0 draws it: a rounded oblong, in sheet inches.
  pond: { cx: 9.17, cy: 4.55, rx: 3.77, ry: 2.62, roundness: 3, points: 48 },
} as const;

export interface ExampleSite {
  model: SiteModel;
  overlayPdf: Uint8Array;
  result: TakeoffResult;
}

function textLines(cli: string, page: number) {
  return execFileSync(cli, ['text', examplePdf], { encoding: 'utf8', maxBuffer: 64 << 20 })
    .split('\n')
    .map((l) => l.split('\t'))
    .filter((f) => f.length >= 8 && Number(f[0]) === page)
    .map((f) => {
      const [a, b, , , e, ff, w] = f.slice(2).map(Number);
      const len = Math.hypot(a, b) || 1;
      // The middle of the line's baseline, in viewed inches from the top-left.
      return { text: f[1].trim(), x: (e + ((a / len) * w) / 2) / 72, y: (EXAMPLE.sheetHeightPt - (ff + ((b / len) * w) / 2)) / 72 };
    });
}

const inside = (ring: number[], x: number, y: number) => {
  let hit = false;
  for (let i = 0, j = ring.length - 2; i < ring.length; j = i, i += 2) {
    const [xi, yi, xj, yj] = [ring[i], ring[i + 1], ring[j], ring[j + 1]];
    if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) hit = !hit;
  }
  return hit;
};

export function exampleSite(cli = process.env.VARNOLT_CLI ?? defaultCli): ExampleSite {
  if (!existsSync(cli)) throw new Error(`${cli} is missing: build the native targets first`);
  if (!existsSync(examplePdf)) throw new Error(`${examplePdf} is missing: build the example_plan_set target first`);
  const out = mkdtempSync(join(tmpdir(), 'varnolt-example-site-'));
  execFileSync(cli, ['takeoff', examplePdf, '--name', 'Bramholt Lot F', '--out', out], { stdio: 'ignore' });
  const result = JSON.parse(readFileSync(join(out, 'result.json'), 'utf8')) as TakeoffResult;
  const overlayPdf = new Uint8Array(readFileSync(join(out, 'Overlay.pdf')));
  const F = EXAMPLE.feetPerInch;
  const frame = result.sheets.filter((s) => /1"\s*=\s*20'/.test(s.scale ?? ''));
  const framePages = new Set(frame.map((s) => s.page));
  const plate = result.sheets[EXAMPLE.platePage];
  const indexPages = 1; // up to 26 sheets

  const elevations: ElevationPoint[] = textLines(cli, EXAMPLE.gradingPage)
    .filter((l) => /^\d{2,3}(\.\d{1,2})?$/.test(l.text) && Number(l.text) > 15 && Number(l.text) < 40)
    .map((l) => ({ x: l.x * F, y: l.y * F, z: Number(l.text), kind: l.text.includes('.') ? 'spot' : 'contour', sheet: result.sheets[EXAMPLE.gradingPage].label }));

  const p = EXAMPLE.pond;
  const ring: number[] = [];
  for (let k = 0; k < p.points; k++) {
    const a = (2 * Math.PI * k) / p.points;
    const c = Math.cos(a);
    const s = Math.sin(a);
    const e = 2 / p.roundness;
    ring.push((p.cx + p.rx * Math.sign(c) * Math.abs(c) ** e) * F, (p.cy + p.ry * Math.sign(s) * Math.abs(s) ** e) * F);
  }

  const W = plate.widthIn * F;
  const D = plate.heightIn * F;
  const n = EXAMPLE.gridNodes;
  const z = new Float32Array(n * n);
  for (let r = 0; r < n; r++) {
    for (let c = 0; c < n; c++) {
      const x = (c * W) / (n - 1);
      const y = (r * D) / (n - 1);
      let num = 0;
      let den = 0;
      for (const e of elevations) {
        const w = 1 / (Math.hypot(e.x - x, e.y - y) ** 2 + 1);
        num += w * e.z;
        den += w;
      }
      const ground = num / den;
      // The pond is dug to its bottom inside its outline.
      z[r * n + c] = inside(ring, x, y) ? Math.min(ground, EXAMPLE.pondBottom + 0.5) : ground;
    }
  }
  let zmin = Infinity;
  let zmax = -Infinity;
  for (const v of z) {
    zmin = Math.min(zmin, v);
    zmax = Math.max(zmax, v);
  }

  const placed: PlacedItem[] = [];
  const unplaced: UnplacedItem[] = [];
  for (const it of result.items) {
    const loc = it.locs.find((l) => framePages.has(l.page));
    const common = { n: it.n, description: it.description, category: it.category, quantity: it.quantity, unit: it.unit, quantityKnown: it.quantityKnown, work: it.work };
    if (loc) placed.push({ ...common, key: it.key, mark: it.mark, status: it.status, sheet: loc.sheet, x: loc.inX * F, y: loc.inY * F });
    else {
      const first = it.locs[0]?.sheet ?? '';
      unplaced.push({ ...common, sheet: first, why: `drawn only on ${first}, which could not be carried onto the site frame` });
    }
  }

  const road = textLines(cli, EXAMPLE.platePage).find((l) => l.text === 'BRAMHOLT ROAD');
  const landmarks: Landmark[] = road ? [{ kind: 'street', label: 'Bramholt Road', x: road.x * F, y: road.y * F }] : [];
  for (const c of result.conflicts) {
    const loc = c.values.flatMap((v) => v.locs).find((l) => framePages.has(l.page));
    if (!loc) continue;
    landmarks.push({ kind: 'conflict', id: c.id ?? '', label: c.attribute, headline: c.headline, x: loc.inX * F, y: loc.inY * F, values: c.values.map((v) => v.value).join(' vs ') });
  }

  const model: SiteModel = {
    source: { sheets: frame.map((s) => s.label), feetPerInch: F },
    bounds: { x0: 0, y0: 0, x1: W, y1: D },
    grid: { nx: n, ny: n, z },
    zmin,
    zmax,
    elevations,
    contours: [],
    pond: { z: EXAMPLE.pondBottom, ring, bottom: EXAMPLE.pondBottom, dhw: EXAMPLE.pondHighWater },
    placed,
    unplaced,
    counts: result.totals
      .filter((t) => !t.empty)
      .map((t) => ({ category: t.category, label: t.label, display: t.display, placed: placed.filter((i) => i.category === t.category).length })),
    notes: [
      `The site is the ${frame.length} sheets drawn at 1" = ${F}' on one frame (${frame.map((s) => s.label).join(', ')}); the walk opens on ${plate.label}.`,
      `Pond A: outline as drawn on ${plate.label}, placed where ${result.sheets[EXAMPLE.gradingPage].label} calls it out, sized to the 13,320 SF retention area the site data table tabulates, bottom 18.00 ft.`,
    ],
    plate: { label: plate.label, page: plate.page, overlayPage: plate.page + indexPages, widthFt: W, heightFt: D },
    landmarks,
    pondPlan: { ring, areaSF: 13320, bottom: EXAMPLE.pondBottom, source: plate.label },
    ties: [],
  };
  return { model, overlayPdf, result };
}
