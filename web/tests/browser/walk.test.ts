// The 3D walk dialog in headless Chromium (WebGL through SwiftShader) against
// the real server, opened with "Walk it" on the version the page's own run of
// the example set recorded, on the site model the engine built and the
// stored "Overlay.pdf": the walk at its start, middle and end, the ground
// under the markers, turning, zooming and picking, and the saved cuts read
// back with ffprobe and ffmpeg.
import { mkdirSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Download, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { walkDuration } from '../../walk/timeline';
import { CANNOT_RECORD_WALK } from '../../walk/walkVideo';
import { probeMp4 } from './mp4Probe';
import { openWalkPage, type WalkPage } from './walk/harness';

const shots = process.env.VARNOLT_SCREENSHOTS ?? '/tmp/walk-shots';

async function scrubTo(page: Page, permille: number) {
  await page.getByRole('slider', { name: 'Scrub the walk' }).evaluate((el, v) => {
    const input = el as HTMLInputElement;
    // React hears the change through the element's own value setter.
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(input, String(v));
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, permille);
}

// Two frames later the view shows the moment that was set.
const settle = (page: Page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Each whole cut renders 900 frames of 1920 × 1080 pixels in software, about
// a second a frame on this machine under load (15 to 17 minutes a cut): the
// render is bound by the one busy thread of the browser's GPU process. The
// two tests that save both cuts whole run only when asked for
// (VARNOLT_WALK_CUTS=1 npx vitest run tests/browser/walk.test.ts).
const wholeCuts = process.env.VARNOLT_WALK_CUTS === '1';
const CUT_MS = 3_000_000;

describe("walk dialog in Chromium on the example's recorded version", { timeout: 300_000 }, () => {
  let walk: WalkPage;
  let workDir: string;

  beforeAll(async () => {
    walk = await openWalkPage();
    workDir = await mkdtemp(join(tmpdir(), 'varnolt-walk-'));
    mkdirSync(shots, { recursive: true });
  }, 600_000);

  afterAll(async () => {
    await walk?.close();
    if (workDir) await rm(workDir, { recursive: true, force: true });
  });

  it('plays the walk over the draped sheet: start, middle and end', async () => {
    const page = await walk.open();
    try {
      await expect.poll(() => page.locator('.walk .sr-only').textContent()).toMatch(/^First frame in \d+\.\d\d seconds$/);
      // The labels were drawn in the page's own face, not a fallback.
      expect(await page.evaluate(() => window.walk.labelFaceAtBuild())).toBe(true);
      await page.getByRole('button', { name: 'Pause' }).click();
      for (const [permille, file] of [
        [0, 'walk-000.png'],
        [500, 'walk-050.png'],
        [1000, 'walk-100.png'],
      ] as const) {
        await scrubTo(page, permille);
        await settle(page);
        await page.screenshot({ path: join(shots, file) });
      }
      expect(await page.locator('.walk__end h2').textContent()).toBe('Bramholt Lot F');
      const seconds = walkDuration(walk.example.model);
      expect(await page.locator('.walk__time').textContent()).toBe(`${seconds.toFixed(1)}s / ${seconds.toFixed(0)}s`);
    } finally {
      await page.close();
    }
  });

  it('lays the sheet on the ground so a marker stands on the symbol the overlay draws for it', async () => {
    const page = await walk.open();
    try {
      // The detectable warning mat is boxed in gold on C-2.0 about 14 ft to
      // each side of its spot and 3 to 4 ft above and below it.
      const item = walk.example.model.placed.find((p) => p.description === 'Detectable warning mat');
      expect(item?.sheet).toBe('C-2.0');
      expect(await page.evaluate((n) => window.walk.groundFrame(n, [20, 20, 6, 6]), item!.n)).toEqual([true, true, true, true]);
    } finally {
      await page.close();
    }
  });

  it('turns with a drag, zooms with the wheel and opens the panel of a clicked marker', async () => {
    const page = await walk.open();
    try {
      await scrubTo(page, 700);
      await settle(page);
      const before = await page.evaluate(() => window.walk.camera());
      await page.mouse.move(640, 400);
      await page.mouse.down();
      await page.mouse.move(740, 400, { steps: 5 });
      await page.mouse.up();
      await settle(page);
      const turned = await page.evaluate(() => window.walk.camera());
      const yaw = (c: { x: number; z: number }) => Math.atan2(c.z, c.x);
      expect(Math.abs(yaw(turned) - yaw(before) - 0.5)).toBeLessThan(0.01);
      await expect.poll(() => page.locator('.walk__bar button').first().textContent()).toBe('Back to the flight');

      await page.mouse.wheel(0, 100);
      await settle(page);
      const zoomed = await page.evaluate(() => window.walk.camera());
      expect(Math.hypot(zoomed.x, zoomed.z) / Math.hypot(turned.x, turned.z)).toBeCloseTo(1.08, 6);

      const [label] = await page.evaluate(() => window.walk.labels());
      expect(label, 'a marker label in view').toBeDefined();
      await page.mouse.click(label.x, label.y);
      const item = walk.example.model.placed.find((p) => p.n === label.n)!;
      const panel = page.getByRole('complementary', { name: 'Item' });
      await expect.poll(() => panel.locator('h3').textContent()).toBe(item.description);
      expect(await panel.locator('.walk__ikicker').textContent()).toContain(`#${item.n}`);

      // A drag ends in a click: the panel stays.
      await page.mouse.move(640, 300);
      await page.mouse.down();
      await page.mouse.move(560, 320, { steps: 4 });
      await page.mouse.up();
      await settle(page);
      expect(await panel.locator('h3').textContent()).toBe(item.description);
    } finally {
      await page.close();
    }
  });

  it('closes on Escape without the page beneath it hearing the key', async () => {
    const page = await walk.open();
    try {
      await page.keyboard.press('Escape');
      await expect.poll(() => page.getByRole('dialog', { name: 'Walk the takeoff' }).count()).toBe(0);
      expect(await page.evaluate(() => window.walk.escapesBelow())).toBe(0);
    } finally {
      await page.close();
    }
  });

  async function saveBoth(page: Page): Promise<Download[]> {
    const downloads: Download[] = [];
    page.on('download', (d) => downloads.push(d));
    await page.getByRole('button', { name: 'Save the walk' }).click();
    await expect.poll(() => downloads.length, { timeout: 2_900_000, interval: 1000 }).toBe(2);
    await expect.poll(() => page.getByRole('button', { name: 'Save the walk' }).isEnabled(), { timeout: 60_000 }).toBe(true);
    return downloads;
  }

  it.runIf(wholeCuts)("saves the landscape and the phone cut as H.264 with the walk's frames", { timeout: CUT_MS }, async () => {
    const page = await walk.open();
    try {
      const downloads = await saveBoth(page);
      expect(downloads.map((d) => d.suggestedFilename())).toEqual([
        'Bramholt Lot F — walk 1080p.mp4',
        'Bramholt Lot F — walk phone.mp4',
      ]);
      const frames = Math.round(walkDuration(walk.example.model) * 30);
      for (const [d, w, h] of [
        [downloads[0], 1920, 1080],
        [downloads[1], 1080, 1920],
      ] as const) {
        const file = join(workDir, d.suggestedFilename());
        await d.saveAs(file);
        const p = probeMp4(file);
        expect([p.codec, p.profile, p.width, p.height, p.rate]).toEqual(['h264', 'Main', w, h, '30/1']);
        expect(p.frames).toBe(frames);
        expect(p.keyFrames).toEqual(Array.from({ length: Math.ceil(frames / 60) }, (_, i) => i * 60));
        expect(p.boxes).toEqual(['moov', 'mdat']);
        expect(p.decodeErrors).toBe('');
      }
    } finally {
      await page.close();
    }
  });

  it.runIf(wholeCuts)(
    'records both cuts with the stream recorder where the web view has no encoder',
    { timeout: CUT_MS },
    async () => {
      const page = await walk.open({ breakage: 'no-encoder' });
      try {
        const downloads = await saveBoth(page);
        for (const [d, w, h] of [
          [downloads[0], 1920, 1080],
          [downloads[1], 1080, 1920],
        ] as const) {
          const file = join(workDir, `recorded ${d.suggestedFilename()}`);
          await d.saveAs(file);
          const p = probeMp4(file);
          expect([p.codec, p.width, p.height]).toEqual(['h264', w, h]);
          expect(p.decodeErrors).toBe('');
        }
      } finally {
        await page.close();
      }
    },
  );

  it('says so when the web view can record nothing, and keeps the button disabled meanwhile', async () => {
    const page = await walk.open({ breakage: 'nothing-records' });
    try {
      await page.getByRole('button', { name: 'Save the walk' }).click();
      await expect.poll(() => page.getByRole('status').textContent()).toBe(CANNOT_RECORD_WALK);
      expect(await page.locator('.walk__bar button', { hasText: 'Saving…' }).isDisabled()).toBe(true);
    } finally {
      await page.close();
    }
  });

  it('stops the recording, releases the encoder and offers no file when closed during a save', async () => {
    const page = await walk.open();
    try {
      const downloads: Download[] = [];
      page.on('download', (d) => downloads.push(d));
      await page.getByRole('button', { name: 'Save the walk' }).click();
      await expect
        .poll(() => page.getByRole('status').textContent(), { timeout: 120_000 })
        .toMatch(/^Saving the 1080p cut — [1-9]\d*%$/);
      await page.getByRole('button', { name: 'Close the walk' }).click();
      await expect.poll(() => page.evaluate(() => window.walk.encoders()), { timeout: 60_000 }).toEqual({ made: 1, open: 0 });
      await settle(page);
      expect(downloads).toEqual([]);
    } finally {
      await page.close();
    }
  });
});
