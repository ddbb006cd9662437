// The workspace's views in headless Chromium against the real varnolt-server,
// signed in through the outbox at a hosted sign-in service (a second server
// on another origin, server.ts), on the example set's own run: the sheet
// viewer (page list, zoom steps, a focus from the schedule and from a
// conflict checked pixel by pixel against a rendering of the same page, 800 %
// on a wide window, quick zoom clicks, one renderer worker), the schedule's
// rows against the result, the inspector's sizes and downloads against the
// store, and the intake's refusal of empty and non-PDF files before any run.
// Screenshots of every tab and of both details go to VARNOLT_SCREENSHOTS,
// else /tmp/ws-shots.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import type { Conflict, Location, TakeoffItem, TakeoffResult } from '../../engine/records';
import { colorHex, loadVocabulary, type Vocabulary } from '../../shared/vocabulary';
import { startExampleRun } from './exampleRun';
import { signInThroughOutbox } from './outboxSignIn';
import { storedFile as storedFileOf, storedSets as storedSetsOf } from './pageStore';
import { servePage, type ServedPage } from './server';
import { markTourSeen } from './tourSeen';

const shotsDir = process.env.VARNOLT_SCREENSHOTS ?? '/tmp/ws-shots';
const FLAG_RGB: Rgb = [122, 92, 26]; // the documents' conflict colour

type Rgb = [number, number, number];
interface StoredVersion {
  n: number;
  result: TakeoffResult;
  files: { name: string; bytes: number; sha256: string }[];
  folder: string | null;
}
interface StoredSet {
  id: string;
  accountId: string;
  versions: StoredVersion[];
}

/** A page of a PDF as pdftoppm draws it: `scale` pixels per point, RGB. */
interface Raster {
  width: number;
  height: number;
  scale: number;
  rgb: Uint8Array;
}

async function renderPage(pdf: Uint8Array, page: number, scale: number): Promise<Raster> {
  const dir = await mkdtemp(join(tmpdir(), 'varnolt-ref-'));
  try {
    await writeFile(join(dir, 'in.pdf'), pdf);
    const n = String(page + 1);
    execFileSync('pdftoppm', ['-r', String(72 * scale), '-f', n, '-l', n, '-singlefile', join(dir, 'in.pdf'), join(dir, 'out')]);
    const ppm = await readFile(join(dir, 'out.ppm'));
    // "P6 <width> <height> 255" and one white-space byte, then the pixels.
    const m = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 64).toString('latin1'))!;
    return { width: Number(m[1]), height: Number(m[2]), scale, rgb: new Uint8Array(ppm.subarray(m[0].length)) };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

const pixel = (r: Raster, x: number, y: number): Rgb => {
  const i = (y * r.width + x) * 3;
  return [r.rgb[i], r.rgb[i + 1], r.rgb[i + 2]];
};
const near = (a: Rgb, b: Rgb, tol: number) => a.every((c, i) => Math.abs(c - b[i]) <= tol);

/** Whether a solid 5 × 5 patch of `colour` lies inside the box (page points), as a badge or a tag makes one. */
function holdsSolidPatch(r: Raster, box: { x: number; y: number; w: number; h: number }, colour: Rgb): boolean {
  const [x0, y0] = [Math.max(0, Math.round(box.x * r.scale)), Math.max(0, Math.round(box.y * r.scale))];
  const [x1, y1] = [
    Math.min(r.width, Math.round((box.x + box.w) * r.scale)),
    Math.min(r.height, Math.round((box.y + box.h) * r.scale)),
  ];
  for (let y = y0; y + 5 <= y1; y++)
    for (let x = x0; x + 5 <= x1; x++) {
      let solid = true;
      for (let dy = 0; dy < 5 && solid; dy++)
        for (let dx = 0; dx < 5 && solid; dx++) solid = near(pixel(r, x + dx, y + dy), colour, 16);
      if (solid) return true;
    }
  return false;
}

/** The box (page points) cut into a grid of mean colours. */
function cellMeans(r: Raster, box: { x: number; y: number; w: number; h: number }, cols: number, rows: number): number[] {
  const out: number[] = [];
  for (let j = 0; j < rows; j++)
    for (let i = 0; i < cols; i++) {
      const sum = [0, 0, 0];
      let n = 0;
      const xa = Math.floor((box.x + (box.w * i) / cols) * r.scale);
      const xb = Math.floor((box.x + (box.w * (i + 1)) / cols) * r.scale);
      const ya = Math.floor((box.y + (box.h * j) / rows) * r.scale);
      const yb = Math.floor((box.y + (box.h * (j + 1)) / rows) * r.scale);
      for (let y = Math.max(0, ya); y < Math.min(r.height, yb); y++)
        for (let x = Math.max(0, xa); x < Math.min(r.width, xb); x++) {
          const p = pixel(r, x, y);
          for (let c = 0; c < 3; c++) sum[c] += p[c];
          n++;
        }
      out.push(...sum.map((s) => (n ? s / n : 255)));
    }
  return out;
}

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');
const enUs = (v: number) => v.toLocaleString('en-US', { maximumFractionDigits: 3 });
const locWidth = (l: Location) => Math.abs(l.x1 - l.x0);

describe('the workspace views on the example set', { timeout: 600_000 }, () => {
  let served: ServedPage;
  let page: Page;
  let vocabulary: Vocabulary;
  let set: StoredSet;
  let accountId = '';
  let version: StoredVersion;
  let overlayPdf: Uint8Array;
  const errors: string[] = [];

  beforeAll(async () => {
    vocabulary = await loadVocabulary();
    served = await servePage('views', {}, {}, { hostedSignIn: true });
    await markTourSeen(served.context);
    page = served.page;
    // Every renderer worker the page starts, counted as it is made.
    await served.context.addInitScript(() => {
      const Base = window.Worker;
      const w = window as unknown as { pdfWorkers: number };
      w.pdfWorkers = 0;
      window.Worker = class extends Base {
        constructor(url: string | URL, options?: WorkerOptions) {
          super(url, options);
          if (/pdf\.worker/.test(String(url))) w.pdfWorkers++;
        }
      };
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
  }, 180_000);

  afterAll(() => served?.close());

  const viewer = () => page.locator('.viewer');
  const storedFile = (key: string) => storedFileOf(page, key);
  const storedSets = () => storedSetsOf<StoredSet>(page);
  const dropFile = (name: string, content: string) =>
    page.evaluate(
      ([n, text]) => {
        const data = new DataTransfer();
        data.items.add(new File(text ? [text] : [], n, { type: 'application/pdf' }));
        window.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, cancelable: true }));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
      },
      [name, content] as const,
    );
  /** Waits until the viewer has drawn its page at its zoom. */
  const drawn = async () => {
    await page.locator('.viewer[data-drawn=yes]').waitFor();
  };
  const zoomShown = () => page.locator('.viewer__zoom').textContent();
  async function shoot(name: string) {
    await mkdir(shotsDir, { recursive: true });
    for (const width of [1440, 1100, 390]) {
      await page.setViewportSize({ width, height: width === 390 ? 844 : 900 });
      if (await viewer().count()) {
        // The viewer reads the stage's width when it draws: shown anew at this width.
        await page.keyboard.press('3');
        await page.keyboard.press('1');
        await drawn();
      }
      await page.screenshot({ path: join(shotsDir, `${name}-${width}.png`), fullPage: width === 390 });
    }
    await page.setViewportSize({ width: 1440, height: 900 });
  }

  /**
   * The focus box lies over the spot of `loc` on the shown sheet, the canvas
   * there shows what a rendering of that page shows, and the rendering has a
   * solid patch of `colour` (the item's badge, the conflict's tag) under the box.
   */
  async function expectFocusOver(loc: Location, colour: Rgb) {
    await page.waitForFunction(() => document.querySelectorAll('.viewer__pick option').length > 0);
    const indexCount = (await page.locator('.viewer__pick option').count()) - version.result.sheets.length;
    const want = indexCount + loc.page;
    await page.waitForFunction((p) => document.querySelector('.viewer')?.getAttribute('data-page') === String(p), want);
    await drawn();
    await page.locator('.viewer__focus').waitFor();
    expect(Number(await viewer().getAttribute('data-zoom'))).toBeGreaterThanOrEqual(2);
    const geometry = await page.evaluate(() => {
      const rect = (sel: string) => document.querySelector(sel)!.getBoundingClientRect();
      const [c, f, s] = [rect('.viewer canvas'), rect('.viewer__focus'), rect('.viewer__stage')];
      return {
        canvas: { x: c.left, y: c.top, w: c.width },
        focus: { x: f.left, y: f.top, w: f.width, h: f.height },
        stage: { x: s.left, y: s.top, w: s.width, h: s.height },
        window: { w: innerWidth, h: innerHeight },
      };
    });
    const ref = await renderPage(overlayPdf, want, 2);
    const perPoint = geometry.canvas.w / (ref.width / ref.scale); // CSS pixels per point
    const box = {
      x: (geometry.focus.x - geometry.canvas.x) / perPoint,
      y: (geometry.focus.y - geometry.canvas.y) / perPoint,
      w: geometry.focus.w / perPoint,
      h: geometry.focus.h / perPoint,
    };
    // Centred on the spot, and inside the stage's visible part.
    expect(Math.abs(box.x + box.w / 2 - loc.inX * 72)).toBeLessThan(1.5);
    expect(Math.abs(box.y + box.h / 2 - loc.inY * 72)).toBeLessThan(1.5);
    expect(geometry.focus.x).toBeGreaterThanOrEqual(geometry.stage.x);
    expect(geometry.focus.y).toBeGreaterThanOrEqual(geometry.stage.y);
    expect(geometry.focus.x + geometry.focus.w).toBeLessThanOrEqual(geometry.stage.x + geometry.stage.w);
    expect(geometry.focus.y + geometry.focus.h).toBeLessThanOrEqual(geometry.stage.y + geometry.stage.h);
    expect(geometry.focus.y + geometry.focus.h, 'the box in the window, not scrolled off with the page').toBeLessThanOrEqual(
      geometry.window.h,
    );
    expect(holdsSolidPatch(ref, box, colour), `a ${colour} mark under the box`).toBe(true);

    // The canvas under the box, as a grid of mean colours, against the rendering's.
    const [cols, rows] = [16, 9];
    const shown = await page.evaluate(
      ([b, cs, rs]) => {
        const canvas = document.querySelector('.viewer canvas') as HTMLCanvasElement;
        const k = canvas.width / canvas.getBoundingClientRect().width; // device pixels per CSS pixel
        const cr = canvas.getBoundingClientRect();
        const f = document.querySelector('.viewer__focus')!.getBoundingClientRect();
        const out: number[] = [];
        const ctx = canvas.getContext('2d')!;
        const [sx, sy, sw, sh] = [(f.left - cr.left) * k, (f.top - cr.top) * k, f.width * k, f.height * k];
        for (let j = 0; j < rs; j++)
          for (let i = 0; i < cs; i++) {
            const [xa, xb] = [Math.floor(sx + (sw * i) / cs), Math.floor(sx + (sw * (i + 1)) / cs)];
            const [ya, yb] = [Math.floor(sy + (sh * j) / rs), Math.floor(sy + (sh * (j + 1)) / rs)];
            const d = ctx.getImageData(xa, ya, Math.max(1, xb - xa), Math.max(1, yb - ya)).data;
            const sum = [0, 0, 0];
            for (let p = 0; p < d.length; p += 4) for (let c = 0; c < 3; c++) sum[c] += d[p + 3] ? d[p + c] : 255;
            out.push(...sum.map((s) => s / (d.length / 4)));
          }
        void b;
        return out;
      },
      [box, cols, rows] as const,
    );
    const expected = cellMeans(ref, box, cols, rows);
    const diff = shown.reduce((s, v, i) => s + Math.abs(v - expected[i]), 0) / shown.length;
    expect(diff, 'mean difference per channel from the rendering').toBeLessThan(20);
  }

  it('refuses an empty file and a file that is no PDF before any run starts', async () => {
    accountId = await signInThroughOutbox(page, served.origin, { name: 'Ann Smith', org_name: '', email: 'views@example.com' });
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.locator('.drop').waitFor();
    await page.evaluate(() => {
      const w = window as unknown as { runsSeen: number };
      w.runsSeen = 0;
      new MutationObserver(() => {
        if (document.querySelector('.rail__item--on .rail__meta')?.textContent === 'Working…') w.runsSeen++;
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    for (const [content, notice] of [
      ['', 'Lot F.pdf is empty.'],
      ['<html><body>Not found</body></html>', "Lot F.pdf isn't a PDF. Varnolt reads plan sets saved as PDF."],
    ]) {
      await dropFile('Lot F.pdf', content);
      await page.locator('.empty__err', { hasText: notice }).waitFor();
      expect(await page.evaluate(() => (window as unknown as { runsSeen: number }).runsSeen), notice).toBe(0);
    }
    expect(await storedSets()).toEqual([]);
  });

  it('runs the example, and lists its pages with the index first', async () => {
    const run = await startExampleRun(page);
    await page.locator('.run .meta', { hasText: /^Working on this computer · \d/ }).waitFor();
    await run.finished();
    const sets = await storedSets();
    expect(sets).toHaveLength(1);
    [set] = sets;
    expect(set.accountId).toBe(accountId);
    version = set.versions[0];
    overlayPdf = await storedFile(`${set.id}/v1/Overlay.pdf`);

    await drawn();
    const options = await page.locator('.viewer__pick option').allTextContents();
    const sheets = version.result.sheets;
    expect(options[0]).toBe('Index');
    expect(options).toHaveLength(sheets.length + 1);
    for (const [i, s] of sheets.entries()) {
      const want = s.title ? `${s.label} · ${s.title}` : s.label;
      expect(options[i + 1].toLowerCase(), s.label).toBe(want.toLowerCase());
      expect(options[i + 1].startsWith(s.label)).toBe(true);
    }
    // Stepping: Previous is disabled on the index, Next goes to the first sheet.
    expect(await page.getByRole('button', { name: 'Previous sheet' }).isDisabled()).toBe(true);
    await page.getByRole('button', { name: 'Next sheet' }).click();
    expect(await page.locator('.viewer__pick').inputValue()).toBe('1');
    await shoot('overlay');
  });

  it('steps the zoom as it should, and draws the last of quick clicks without an error', async () => {
    const zoomIn = page.getByRole('button', { name: 'Zoom in' });
    const zoomOut = page.getByRole('button', { name: 'Zoom out' });
    const shown: string[] = [];
    for (let i = 0; i < 7; i++) {
      await zoomIn.click();
      shown.push((await zoomShown())!);
    }
    expect(shown).toEqual(['150%', '225%', '338%', '506%', '759%', '800%', '800%']);
    await page.getByRole('button', { name: 'Fit' }).click();
    expect(await zoomShown()).toBe('100%');
    shown.length = 0;
    for (let i = 0; i < 3; i++) {
      await zoomOut.click();
      shown.push((await zoomShown())!);
    }
    expect(shown).toEqual(['67%', '50%', '50%']);

    // Quick clicks, each while the drawing before it is still going.
    errors.length = 0;
    await page.getByRole('button', { name: 'Fit' }).click();
    for (let i = 0; i < 5; i++) await zoomIn.click();
    await zoomOut.click();
    await drawn();
    expect(await zoomShown()).toBe('506%');
    const size = await page.evaluate(() => {
      const stage = document.querySelector('.viewer__stage') as HTMLElement;
      return { css: document.querySelector('.viewer canvas')!.getBoundingClientRect().width, stage: stage.clientWidth };
    });
    expect(Math.abs(size.css - (size.stage - 2) * 5.0625)).toBeLessThan(2); // drawn at the last zoom
    expect(errors).toEqual([]);
  });

  it('at 800 % on a 1440-pixel window draws the sheet, not a blank canvas', async () => {
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.getByRole('button', { name: 'Fit' }).click();
    for (let i = 0; i < 6; i++) await page.getByRole('button', { name: 'Zoom in' }).click();
    expect(await zoomShown()).toBe('800%');
    await drawn();
    const ink = await page.evaluate(() => {
      const canvas = document.querySelector('.viewer canvas') as HTMLCanvasElement;
      // The whole canvas shrunk to 400 pixels wide: drawn line work leaves grey there.
      const small = document.createElement('canvas');
      small.width = 400;
      small.height = Math.round((400 * canvas.height) / canvas.width);
      const ctx = small.getContext('2d')!;
      ctx.drawImage(canvas, 0, 0, small.width, small.height);
      const d = ctx.getImageData(0, 0, small.width, small.height).data;
      let opaque = 0;
      let dark = 0;
      for (let i = 0; i < d.length; i += 4) {
        if (d[i + 3] > 200) opaque++;
        if (d[i + 3] > 200 && d[i] + d[i + 1] + d[i + 2] < 600) dark++;
      }
      return { opaque: opaque / (d.length / 4), dark, pixels: canvas.width * canvas.height };
    });
    expect(ink.opaque).toBeGreaterThan(0.99);
    expect(ink.dark).toBeGreaterThan(100);
    expect(ink.pixels).toBeLessThanOrEqual(4096 * 4096);
    await page.getByRole('button', { name: 'Fit' }).click();
  });

  it('lists the result’s items in the schedule, with en-US quantities and no internal keys', async () => {
    await page.keyboard.press('3');
    const rows = await page
      .locator('.sched tbody tr')
      .evaluateAll((trs) => trs.map((tr) => Array.from(tr.querySelectorAll('td'), (td) => td.textContent ?? '')));
    const items = version.result.items;
    expect(rows).toHaveLength(items.length);
    expect(await page.locator('.sched thead th').allTextContents()).toEqual([
      '#',
      'Mark',
      'Type',
      'Description',
      'Dimensions',
      'Spec',
      'Qty',
      'Unit',
      'Status',
      'Sheet',
    ]);
    for (const [i, item] of items.entries()) {
      const row = rows[i];
      const label = vocabulary.categoryOf(item.category).label;
      expect(row, `item ${item.n}`).toEqual([
        String(item.n),
        item.mark,
        ` ${label}`,
        item.description,
        item.dimensions,
        item.spec,
        item.quantityKnown ? enUs(item.quantity) : 'not stated',
        item.unit,
        item.status === 'VERIFY' ? 'VERIFY' : 'Counted',
        item.sheets.join(', '),
      ]);
      if (/[|:]/.test(item.key) && item.key !== item.mark) expect(row.join(' ')).not.toContain(item.key);
    }
    expect(
      items.some((i) => !i.quantityKnown),
      'the example has a quantity the plans do not state',
    ).toBe(true);
    await shoot('schedule');
  });

  it('opens an item picked in the schedule on its sheet, the box over its badge', async () => {
    // The item whose first place is the narrowest marked text, counted (so its badge is solid).
    const item = version.result.items
      .filter((i): i is TakeoffItem & { locs: [Location] } => i.status === 'OK' && i.locs.length > 0)
      .sort((a, b) => locWidth(a.locs[0]) - locWidth(b.locs[0]))[0];
    const row = page.locator(`.sched tr[data-n="${item.n}"]`);
    await row.focus();
    await page.keyboard.press('Enter');
    expect(await row.getAttribute('class')).toContain('on');
    await page.locator('.app__inspector [data-section=item]').waitFor();
    expect(await page.locator('.app__inspector .insp__h').textContent()).toBe(
      item.mark ? `${item.mark} — ${item.description}` : item.description,
    );
    expect(await page.locator('.app__inspector .insp__h3').textContent()).toBe(`On the sheets (${item.locs.length})`);
    await shoot('schedule-item-picked');
    await page.keyboard.press('1');
    const [r, g, b] = vocabulary.categoryOf(item.category).color.map((c) => Math.round(c * 255));
    await expectFocusOver(item.locs[0], [r, g, b]);
    expect(colorHex(vocabulary.categoryOf(item.category).color)).toMatch(/^#/);
  });

  it('shows a conflict row’s place on its sheet, the box over the conflict’s mark', async () => {
    await page.keyboard.press('2');
    const conflicts = version.result.conflicts;
    expect(await page.locator('.conflicts > .meta').textContent()).toBe(
      `${version.result.planSet.name} · ${version.result.sheets.length} sheets checked against each other · ${conflicts.length} found`,
    );
    // One row per value and location, and one for a value found nowhere.
    for (const c of conflicts) {
      const want = c.values.reduce((n, v) => n + Math.max(1, v.locs.length), 0);
      expect(await page.locator(`[data-conflict="${c.id}"] tbody tr`).count(), c.id).toBe(want);
    }
    const candidates = conflicts.flatMap((c: Conflict) => c.values.flatMap((v) => v.locs.map((loc) => ({ c, loc }))));
    expect(candidates.length, 'the example has a located conflict').toBeGreaterThan(0);
    const { c, loc } = candidates.sort((a, b) => locWidth(a.loc) - locWidth(b.loc))[0];
    const rowIndex = conflicts
      .find((x) => x.id === c.id)!
      .values.flatMap((v) => (v.locs.length ? v.locs : [null]))
      .indexOf(loc);

    // A click in the section picks it and stays on the tab.
    await page.locator(`[data-conflict="${c.id}"] .conflict__head`).click();
    await page.locator('.app__inspector [data-section=conflict]').waitFor();
    expect(await page.locator(`[data-conflict="${c.id}"]`).getAttribute('class')).toContain('conflict--on');
    await shoot('conflicts-conflict-picked');
    await page.getByRole('button', { name: 'Back to the run' }).click();

    await page.locator(`[data-conflict="${c.id}"] tbody tr`).nth(rowIndex).getByRole('button', { name: 'Show on sheet' }).click();
    expect(await page.locator('[role=tab][aria-selected=true]').textContent()).toBe('Overlay');
    expect(await page.locator('.app__inspector [data-section=conflict]').count()).toBe(0); // shown, not picked
    await expectFocusOver(loc, FLAG_RGB);
    expect(await page.locator('.viewer__focus').getAttribute('class')).toContain('viewer__focus--flag');
    await shoot('overlay-conflict');
  });

  it('lists the five files with their stored sizes, downloads them byte for byte, and shows no folder in a browser', async () => {
    const rows = page.locator('[data-section=deliverables] .files li');
    expect(await rows.count()).toBe(5);
    for (const f of version.files) {
      const stored = await storedFile(`${set.id}/v1/${f.name}`);
      const row = page.locator('[data-section=deliverables] .files li', { hasText: f.name });
      const mb = stored.length / 1_048_576;
      expect(await row.locator('.files__s').textContent(), f.name).toBe(`${mb.toFixed(stored.length > 1_048_576 ? 1 : 2)} MB`);
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        row.getByRole('button', { name: 'Download' }).click(),
      ]);
      expect(sha256(await readFile((await download.path())!)), f.name).toBe(f.sha256);
      expect(f.sha256).toBe(sha256(stored));
    }
    expect(await page.getByRole('button', { name: 'Reveal deliverables' }).count()).toBe(0);
    expect(await page.getByText(/^Saved to /).count()).toBe(0);
    expect(await page.locator('.truth .truth__state').textContent()).toBe(
      version.result.truth.ok ? 'Everything placed' : 'Needs your eye',
    );
    await shoot('run-panel');
  });

  it('starts no further renderer worker when the viewer comes and goes', async () => {
    await page.keyboard.press('1');
    await drawn();
    await page.evaluate(() => ((window as unknown as { pdfWorkers: number }).pdfWorkers = 0));
    for (const key of ['3', '1', '2', '1', '3', '1']) {
      await page.keyboard.press(key);
      if (key === '1') await drawn();
    }
    expect(await page.evaluate(() => (window as unknown as { pdfWorkers: number }).pdfWorkers)).toBe(0);
  });
});
