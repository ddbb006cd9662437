// The takeoff worker in headless Chromium: the test page and the worker are
// built with Vite, served from 127.0.0.1 and driven through playwright-core.
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import type { Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { launchChromium } from './chromium';
import { serveFolder } from './serveFolder';
import type { PostSpec, Recorded } from './page/main';
import { planSetPdf, type FixtureSheet } from './planSetPdf';

const pageDir = fileURLToPath(new URL('./page', import.meta.url));
// The page's own files (fonts and mark under /assets/), as the real page has them.
const publicDir = fileURLToPath(new URL('../../public', import.meta.url));
const corpus = process.env.VARNOLT_CORPUS_DIR ?? fileURLToPath(new URL('../../../../shared/corpus', import.meta.url));
const settleMs = 300;

// The progress messages of a successful job on an n-page file, as JSON text.
function expectedProgress(fileName: string, bytes: number, n: number): string[] {
  const msgs: object[] = [
    { type: 'progress', phase: 'open', message: `Opening ${fileName} (${(bytes / 1e6).toFixed(1)} MB)` },
    { type: 'progress', phase: 'open', pages: n, message: n === 1 ? 'Opened 1 sheet' : `Opened ${n} sheets` },
  ];
  for (let i = 1; i <= n; i++) {
    msgs.push({ type: 'progress', phase: 'read', page: i, pages: n, message: `Reading sheet ${i} of ${n}` });
  }
  msgs.push(
    { type: 'progress', phase: 'index', pages: n, message: 'Indexing title blocks' },
    { type: 'progress', phase: 'items', pages: n, message: 'Finding tags, schedules and call-outs' },
    { type: 'progress', phase: 'conflicts', pages: n, message: 'Checking every sheet against every other sheet' },
    { type: 'progress', phase: 'done', pages: n, message: 'Done' },
    { type: 'progress', phase: 'site', message: 'Building the site from the grading contours' },
    { type: 'progress', phase: 'overlay', message: 'Marking up your sheets' },
  );
  for (let i = 1; i <= n; i++) {
    msgs.push({ type: 'progress', phase: 'overlay', page: i, pages: n, message: `Marking up sheet ${i} of ${n}` });
  }
  return msgs.map((m) => JSON.stringify(m));
}

const sha256 = (bytes: Uint8Array) => createHash('sha256').update(bytes).digest('hex');

// What pdfinfo, the reference reader, makes of a file: its page count when it
// reads it, and whether it found the file locked with a password.
function pdfinfo(path: string): { pages?: number; locked: boolean } {
  const { stdout, stderr } = spawnSync('pdfinfo', [path], { encoding: 'utf8' });
  const m = /^Pages:\s+(\d+)/m.exec(stdout);
  return { pages: m ? Number(m[1]) : undefined, locked: /Incorrect password/.test(stderr) };
}

const corpusFiles = (dir: string) =>
  readdirSync(join(corpus, dir))
    .filter((f) => f.endsWith('.pdf'))
    .sort()
    .map((f) => `${dir}/${f}`);

function request(fileName: string, bytes: Uint8Array, name: string, compiled = false): PostSpec {
  return { kind: 'request', fileName, bytes: Array.from(bytes), name, compiled };
}

describe('takeoff worker in Chromium', { timeout: 60_000 }, () => {
  let outDir: string;
  let profileDir: string;
  let server: Server;
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), 'varnolt-worker-page-'));
    profileDir = await mkdtemp(join(tmpdir(), 'varnolt-chromium-'));
    await build({
      root: pageDir,
      configFile: false,
      publicDir,
      logLevel: 'warn',
      build: { outDir, emptyOutDir: true, target: 'es2022' },
      worker: { format: 'es' },
    });
    server = await serveFolder(outDir, { '/corpus/': corpus }); // the built page, and the corpus
    context = await launchChromium(profileDir);
    page = await context.newPage();
    const { port } = server.address() as AddressInfo;
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => typeof window.runWorker === 'function');
  }, 120_000);

  afterAll(async () => {
    await context?.close();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve(undefined)));
    for (const dir of [outDir, profileDir]) if (dir) await rm(dir, { recursive: true, force: true });
  });

  const run = (posts: PostSpec[]) => page.evaluate(([p, s]) => window.runWorker(p, s), [posts, settleMs] as const);

  // What a successful job must have answered: the progress messages of the
  // table byte for byte, then one `done` carrying the result and the overlay.
  function expectSuccess(replies: Recorded[], fileName: string, bytes: Uint8Array, n: number) {
    const progress = replies.filter((r) => r.type === 'progress');
    expect(progress.map((r) => r.json)).toEqual(expectedProgress(fileName, bytes.length, n));
    for (const r of progress) expect(r.keys).toEqual(Object.keys(JSON.parse(r.json)));
    expect(replies.map((r) => r.type)).toEqual([...progress.map(() => 'progress'), 'done']);
    const done = replies[replies.length - 1];
    if (done.type !== 'done') throw new Error('no done answer');
    expect(done.keys).toEqual(['type', 'result', 'overlay', 'discrepancies', 'site', 'indexCount']);
    // The marked-up plan set, a PDF of its own, and the report.
    expect(done.overlay.isUint8Array).toBe(true);
    expect(done.overlay.head).toBe('%PDF-');
    expect(done.overlay.sha256).not.toBe(sha256(bytes));
    expect(done.discrepancies).toMatch(/^# Discrepancies — /);
    expect(done.indexCount).toBe(n <= 26 ? 1 : 1 + Math.ceil((n - 26) / 40));
    return done as typeof done & { result: { planSet: unknown; sheets: { number: string }[] } };
  }

  const sets: {
    what: string;
    fileName: string;
    name: string;
    sheets: FixtureSheet[];
    planSetName: string;
    compiled?: boolean;
  }[] = [
    {
      what: 'a one-page plan set, named from its sheet',
      fileName: 'Site_Plan.pdf',
      name: '',
      sheets: [{ number: 'C-1', title: 'SITE PLAN', scale: '1 IN = 20 FT' }],
      planSetName: 'Site Plan',
    },
    {
      what: 'a three-page plan set that keeps its given name',
      fileName: 'Lot 7 – Ø civil.pdf',
      name: 'Lot 7 Civil',
      sheets: [
        { number: 'C-1', title: 'GRADING PLAN', scale: '1 IN = 30 FT' },
        { number: 'C-2', title: 'UTILITY PLAN', scale: '1 IN = 30 FT' },
        { number: 'C-3', title: 'DETAILS' },
      ],
      planSetName: 'Lot 7 Civil',
    },
    {
      what: "a plan set with the page's compiled engine module, as a run posts it",
      fileName: 'Site_Plan.pdf',
      name: '',
      sheets: [{ number: 'C-1', title: 'SITE PLAN', scale: '1 IN = 20 FT' }],
      planSetName: 'Site Plan',
      compiled: true,
    },
  ];

  it.each(sets)('answers $what', async ({ fileName, name, sheets, planSetName, compiled }) => {
    const bytes = planSetPdf(sheets);
    const replies = await run([request(fileName, bytes, name, compiled)]);
    const { result, site } = expectSuccess(replies, fileName, bytes, sheets.length);
    expect(site).toBeNull(); // no contours drawn
    expect(result.planSet).toEqual({ name: planSetName, fileName, bytes: bytes.length, pages: sheets.length });
    expect(result.sheets.map((s) => s.number)).toEqual(sheets.map((s) => s.number));
  });

  const fileless: unknown[] = [undefined, null, 'a plan set', {}, { name: 'Lot 7' }, { file: null, name: 'Lot 7' }];

  it('does not answer messages without a file', async () => {
    expect(await run(fileless.map((data) => ({ kind: 'data', data })))).toEqual([]);
  });

  it('serves a request that follows messages without a file as if they had not come', async () => {
    const bytes = planSetPdf([{ number: 'A-1', title: 'FLOOR PLAN' }]);
    const posts: PostSpec[] = [...fileless.map((data) => ({ kind: 'data' as const, data })), request('a.pdf', bytes, '')];
    expectSuccess(await run(posts), 'a.pdf', bytes, 1);
  });

  it.each(corpusFiles('plansets'))('reads %s as the table says', async (file) => {
    const bytes = readFileSync(join(corpus, file));
    const fileName = file.split('/')[1];
    const n = pdfinfo(join(corpus, file)).pages;
    if (n === undefined) throw new Error(`pdfinfo cannot read ${file}`);
    const replies = await run([{ kind: 'fetch', fileName, url: `/corpus/${file}`, name: '' }]);
    expectSuccess(replies, fileName, bytes, n);
  });

  // Damaged, locked and unusual files: progress, then one final answer; a file
  // locked with a user password gets the reader's text.
  it('answers every robustness file once', async () => {
    for (const file of corpusFiles('robustness')) {
      const fileName = file.split('/')[1];
      const replies = await run([{ kind: 'fetch', fileName, url: `/corpus/${file}`, name: '' }]);
      const types = replies.map((r) => r.type);
      const final = replies[replies.length - 1];
      expect(
        types.slice(0, -1).every((t) => t === 'progress'),
        file,
      ).toBe(true);
      expect(['done', 'error'], file).toContain(final?.type);
      if (pdfinfo(join(corpus, file)).locked) {
        expect(final, file).toEqual({
          type: 'error',
          keys: ['type', 'message'],
          message: 'This PDF is protected by a password and cannot be read.',
        });
      }
    }
  }, 300_000);

  it("answers a file that is not a PDF with the reader's error", async () => {
    const bytes = new TextEncoder().encode('Sheet list\nC-1 Site plan\n');
    expect(await run([request('notes.pdf', bytes, '')])).toEqual([
      {
        type: 'progress',
        keys: ['type', 'phase', 'message'],
        json: JSON.stringify({ type: 'progress', phase: 'open', message: 'Opening notes.pdf (0.0 MB)' }),
      },
      { type: 'error', keys: ['type', 'message'], message: 'This file is not a PDF.' },
    ]);
  });
});
