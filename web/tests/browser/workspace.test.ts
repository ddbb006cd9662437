// The workspace in headless Chromium against the real varnolt-server: signed
// in through the outbox link, it refuses what is not a PDF, runs the example
// set from "Open" (ignoring a drop while it runs) and saves byte-identical
// copies of the five files; the same file chosen again is the set's version
// 2 and leaves version 1 as stored; it lists stored plan sets with their version
// chips and lays out its grid. Screenshots go to VARNOLT_SCREENSHOTS, else
// beside the server's build.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { servePage, type ServedPage } from './server';
import { storedFile as storedFileOf } from './pageStore';
import { markTourSeen } from './tourSeen';

const webDir = fileURLToPath(new URL('../..', import.meta.url));
const shotsDir =
  process.env.VARNOLT_SCREENSHOTS ?? join(process.env.VARNOLT_BIN ?? join(webDir, '../build-release/bin'), '../screenshots');
const examplePdf = join(webDir, 'public/example/Bramholt-LotF.pdf');
const FIVE = ['Overlay.pdf', 'Schedule.xlsx', 'Discrepancies.md', 'Summary.pdf', 'Walkthrough.mp4'];
// The build writes "Summary.pdf" only when it holds the summary writer.
const buildWritesSummary = existsSync(join(webDir, 'runs/summaryPdf.ts'));

interface StoredVersion {
  n: number;
  files: { name: string; bytes: number; sha256: string }[];
  folder: string | null;
  site: {
    source: { sheets: string[]; feetPerInch: number };
    grid: { nx: number; ny: number };
    pond: { bottom: number | null; dhw: number | null } | null;
    plate: { label: string };
  } | null;
}
interface StoredSet {
  id: string;
  accountId: string;
  name: string;
  versions: StoredVersion[];
}

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

async function pdfPages(bytes: Uint8Array): Promise<number> {
  const dir = await mkdtemp(join(tmpdir(), 'varnolt-overlay-'));
  try {
    await writeFile(join(dir, 'Overlay.pdf'), bytes);
    return Number(execFileSync('qpdf', ['--show-npages', join(dir, 'Overlay.pdf')], { encoding: 'utf8' }).trim());
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

describe('the workspace against the real server', { timeout: 420_000 }, () => {
  let served: ServedPage;
  let origin: string;
  let context: BrowserContext;
  let page: Page;
  let accountId = '';

  beforeAll(async () => {
    served = await servePage('workspace');
    ({ origin, context, page } = served);
    await markTourSeen(context);
  }, 180_000);

  afterAll(() => served?.close());

  // Every plan-set record and every file key in the page's store.
  const storeContents = () =>
    page.evaluate(
      () =>
        new Promise<{ sets: StoredSet[]; keys: string[] }>((resolve, reject) => {
          const open = indexedDB.open('varnolt', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const db = open.result;
            const tx = db.transaction(['sets', 'files']);
            const sets = tx.objectStore('sets').getAll();
            const keys = tx.objectStore('files').getAllKeys();
            tx.oncomplete = () => {
              db.close();
              resolve({ sets: sets.result as StoredSet[], keys: (keys.result as string[]).sort() });
            };
          };
        }),
    );
  const storedFile = (key: string) => storedFileOf(page, key);
  // Drops a file on the window as a drag from the desktop would.
  const dropFile = (name: string, type: string) =>
    page.evaluate(
      ([n, t]) => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array([1, 2, 3])], n, { type: t }));
        window.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, cancelable: true }));
        window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
      },
      [name, type] as const,
    );
  // Every file of the version equals its record: size and SHA-256 of the stored blob.
  async function expectStoredAsRecorded(set: StoredSet, version: StoredVersion) {
    expect(version.files.map((f) => f.name)).toEqual(FIVE);
    for (const f of version.files) {
      const bytes = await storedFile(`${set.id}/v${version.n}/${f.name}`);
      expect([f.name, f.bytes, f.sha256]).toEqual([f.name, bytes.length, sha256(bytes)]);
    }
  }
  async function shoot(name: string) {
    await mkdir(shotsDir, { recursive: true });
    for (const width of [1440, 1100, 390]) {
      await page.setViewportSize({ width, height: width === 390 ? 844 : 900 });
      await page.screenshot({ path: join(shotsDir, `workspace-${name}-${width}.png`), fullPage: width === 390 });
    }
    await page.setViewportSize({ width: 1280, height: 900 });
  }

  it('signs in through the outbox link and shows the first-run drop zone, refusing a PNG', async () => {
    const res = await fetch(`${origin}/api/start`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Ann Smith', org_name: '', email: 'ann@example.com', seat_band: '1-2', ref: null }),
    });
    expect(res.status).toBe(200);
    const { messages } = (await (await fetch(`${origin}/outbox?to=ann%40example.com`)).json()) as {
      messages: { link: string }[];
    };
    await page.goto(messages[messages.length - 1].link);
    await page.locator('.mc-who:not([data-account-id=""])').waitFor();
    accountId = (await page.locator('.mc-who').getAttribute('data-account-id'))!;

    await page.getByText('Drop the plan set you’re bidding.').waitFor();
    expect(await page.locator('.app').getAttribute('class')).toContain('app--first');
    expect(await page.locator('.app__rail').count()).toBe(0);
    await shoot('empty');

    await dropFile('site photo.png', 'image/png');
    await page.getByRole('alert').filter({ hasText: "That isn't a PDF. Varnolt reads plan sets saved as PDF." }).waitFor();
    expect((await storeContents()).sets).toEqual([]);
  });

  let example: StoredSet | undefined; // the example's set once its run is stored

  it('runs the example from "Open", ignoring a drop while it goes, and saves copies of its five files', async () => {
    await page.getByRole('button', { name: 'Open Bramholt Lot F' }).click();
    await page.locator('.rail__item--on', { hasText: 'Working…' }).waitFor();
    expect(await page.locator('.rail__item--on .rail__name').textContent()).toBe('Bramholt Lot F');
    await dropFile('Other.pdf', 'application/pdf');
    await page.getByRole('region', { name: 'Run progress' }).waitFor();
    await shoot('running');
    await page.getByText('Working…').waitFor({ state: 'detached', timeout: 360_000 });

    const { sets, keys } = await storeContents();
    if (!buildWritesSummary) {
      // Without the summary writer the run fails as it should: said plainly, nothing recorded.
      expect(await page.locator('.empty__err').textContent()).toBe('Summary.pdf cannot be written by this build.');
      expect(sets).toEqual([]);
      return;
    }
    // A failed run says why in its notice.
    const notice = page.locator('[role=alert]');
    expect(await notice.count(), (await notice.allTextContents()).join(' ')).toBe(0);
    expect(sets).toHaveLength(1);
    const [set] = sets;
    expect(set.accountId).toBe(accountId);
    expect(set.versions.map((v) => v.n)).toEqual([1]);
    expect(set.name).toBe('Bramholt Lot F');
    expect(set.versions[0].folder).toBeNull(); // a browser has no deliverables folder
    expect(keys).toEqual(FIVE.map((f) => `${set.id}/v1/${f}`).sort());
    await expectStoredAsRecorded(set, set.versions[0]);
    // The index page in front of the fourteen sheets.
    expect(await pdfPages(await storedFile(`${set.id}/v1/Overlay.pdf`))).toBe(15);
    example = set;
    // The grading sheets give the version its site model, and the walk is offered.
    const { site } = set.versions[0];
    expect(site?.source.feetPerInch).toBe(20);
    expect(site?.plate.label).toBe('C-2.0');
    expect([site?.grid.nx, site?.grid.ny]).toEqual([150, 150]);
    expect(site?.pond).toMatchObject({ bottom: 18, dhw: 23.1 });
    await page.getByRole('button', { name: 'Walk it' }).waitFor();
    await shoot('done');

    for (const name of FIVE) {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('.files li', { hasText: name }).getByRole('button', { name: 'Download' }).click(),
      ]);
      expect(download.suggestedFilename()).toBe(`Bramholt Lot F v1 — ${name}`);
      // The stored blob, already checked against the record above.
      const saved = await readFile((await download.path())!);
      expect(saved.equals(await storedFile(`${set.id}/v1/${name}`)), name).toBe(true);
    }
  });

  it('runs the same file again as the version 2 of its set, leaving version 1 as it was stored', async () => {
    if (!buildWritesSummary) return; // no run can be recorded (see above)
    expect(example, 'the first run was stored').toBeDefined();
    if (!example) return;
    const before = await storeContents();
    const v1 = before.sets[0].versions[0];
    const v1Bytes = await Promise.all(FIVE.map((f) => storedFile(`${example!.id}/v1/${f}`)));

    // The example's bytes again, chosen with "New plan set" under the file's own name.
    await page.locator('.app__bar input[type=file]').setInputFiles(examplePdf);
    await page.locator('.rail__item--on', { hasText: 'Working…' }).waitFor();
    expect(await page.locator('.rail__item--on .rail__name').textContent()).toBe('Bramholt-LotF');
    await page.getByText('Working…').waitFor({ state: 'detached', timeout: 360_000 });
    const notice = page.locator('[role=alert], .notice');
    expect(await notice.count(), (await notice.allTextContents()).join(' ')).toBe(0);

    const { sets, keys } = await storeContents();
    expect(sets).toHaveLength(1);
    const [set] = sets;
    expect(set.id).toBe(example.id);
    expect(set.name).toBe('Bramholt Lot F');
    expect(set.versions.map((v) => v.n)).toEqual([1, 2]);
    expect(set.versions[0]).toEqual(v1);
    expect(keys).toEqual([1, 2].flatMap((n) => FIVE.map((f) => `${set.id}/v${n}/${f}`)).sort());
    for (const [i, f] of FIVE.entries()) expect((await storedFile(`${set.id}/v1/${f}`)).equals(v1Bytes[i])).toBe(true);
    await expectStoredAsRecorded(set, set.versions[0]);
    await expectStoredAsRecorded(set, set.versions[1]);

    // The rail shows the one set with both chips, the new version chosen; a reload keeps it so.
    for (const reload of [false, true]) {
      if (reload) await page.reload();
      await page.locator('.rail__item--on', { hasText: 'Bramholt Lot F' }).waitFor();
      expect(await page.locator('.rail__item').count()).toBe(1);
      expect(await page.locator('.rail__versions .chip').allTextContents()).toEqual(['v1', 'v2']);
      expect(await page.locator('.chip--on').textContent()).toBe('v2');
    }
    await page.locator('.chip', { hasText: 'v1' }).click();
    expect(await page.locator('.tabs__meta').textContent()).toContain('Bramholt Lot F · v1 · 14 sheets');
  });

  it('lists stored sets with version chips, saves byte-identical copies and lays out its grid', async () => {
    // A set of two versions, stored as a run stores them.
    const content = { 'Overlay.pdf': [37, 80, 68, 70, 10, 0, 255], 'Discrepancies.md': [35, 32, 79, 107] };
    await page.evaluate(
      ([account, files]) =>
        new Promise<void>((resolve, reject) => {
          const result = (sheets: number) => ({
            planSet: { name: 'Oak Street' },
            sheets: Array.from({ length: sheets }, (_, i) => ({ page: i, label: `C-${i}`, title: '' })),
            items: [],
            conflicts: [{ id: 'X1' }],
            elapsedMs: 1000,
          });
          const version = (n: number) => ({
            n,
            createdAt: '2026-03-04T10:00:00.000Z',
            elapsedMs: 65_000,
            result: result(n + 2),
            files: Object.keys(files).map((name) => ({ name, bytes: 0, sha256: '' })),
            folder: null,
            site: null,
            delivered: true,
          });
          const open = indexedDB.open('varnolt', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const tx = open.result.transaction(['sets', 'files'], 'readwrite');
            for (const n of [1, 2])
              for (const [name, bytes] of Object.entries(files))
                tx.objectStore('files').put(new Blob([new Uint8Array(bytes.map((b) => (b + n) % 256))]), `oak/v${n}/${name}`);
            tx.objectStore('sets').put({
              id: 'oak',
              accountId: account,
              name: 'Oak Street',
              fileName: 'oak.pdf',
              bytes: 10,
              createdAt: '2030-03-04T10:00:00.000Z',
              versions: [version(1), version(2)],
            });
            tx.oncomplete = () => {
              open.result.close();
              resolve();
            };
          };
        }),
      [accountId, content] as const,
    );
    await page.reload();
    const oak = page.locator('.rail__item', { hasText: 'Oak Street' });
    await oak.waitFor();
    expect(await oak.getAttribute('class')).toContain('rail__item--on');
    expect(await oak.locator('.rail__meta').textContent()).toMatch(/^Mar \d · 4 sheets · 1 conflict$/);
    expect(await page.locator('.rail__versions .chip').allTextContents()).toEqual(['v1', 'v2']);
    expect(await page.locator('.chip--on').textContent()).toBe('v2');
    expect(await page.locator('.tabs__meta').textContent()).toBe('Oak Street · v2 · 4 sheets · 1 min 5 s');

    await page.locator('.chip', { hasText: 'v1' }).click();
    expect(await page.locator('.chip--on').textContent()).toBe('v1');
    expect(await page.locator('.tabs__meta').textContent()).toContain('· v1 · 3 sheets');
    for (const name of Object.keys(content) as (keyof typeof content)[]) {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('.files li', { hasText: name }).getByRole('button', { name: 'Download' }).click(),
      ]);
      expect(download.suggestedFilename()).toBe(`Oak Street v1 — ${name}`);
      const saved = await readFile((await download.path())!);
      expect(Array.from(saved)).toEqual(Array.from(await storedFile(`oak/v1/${name}`)));
      expect(Array.from(saved)).toEqual(content[name].map((b) => (b + 1) % 256));
    }

    const columns = async (width: number) => {
      await page.setViewportSize({ width, height: 900 });
      const w = (sel: string) => page.locator(sel).evaluate((e) => Math.round(e.getBoundingClientRect().width));
      return [await w('.app__rail'), await w('.app__inspector')];
    };
    expect(await columns(1280)).toEqual([248, 360]);
    expect(await columns(1279)).toEqual([208, 300]);
    expect(await columns(1024)).toEqual([208, 300]);
    await page.setViewportSize({ width: 1280, height: 900 });
    await shoot('list');
  });
});
