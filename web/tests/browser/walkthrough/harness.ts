// The walkthrough test page built with Vite, served on 127.0.0.1 with the
// page files the recorder fetches, and opened in Debian's headless Chromium
// through playwright-core; shared by the browser test and the benchmark.
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import type { Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';

import type { TakeoffResult } from '../../../engine/records';
import { chromiumFlags } from '../chromium';
import { serveFolder } from '../serveFolder';
import { examplePlanSet } from '../../../runs/testing/exampleTakeoff';
import type { Breakage, Recorded, RecordingPath } from './main';

const pageDir = fileURLToPath(new URL('.', import.meta.url));
const publicDir = fileURLToPath(new URL('../../../public', import.meta.url));
export const exampleUrl = '/example/Bramholt-LotF.pdf';

export interface WalkthroughPage {
  // Records "Overlay.pdf" (the example set unless a page-relative URL is
  // given) on a fresh page, in workers where they run unless the main
  // thread is asked for.
  record(result: TakeoffResult, indexCount: number, path?: RecordingPath, overlayUrl?: string): Promise<Recorded>;
  // Records three one-second shots with the page's interfaces broken as asked.
  recordShort(how: Breakage, prepareMs: number): Promise<Recorded>;
  close(): Promise<void>;
}

export async function openWalkthroughPage(): Promise<WalkthroughPage> {
  const outDir = await mkdtemp(join(tmpdir(), 'varnolt-walkthrough-page-'));
  const profileDir = await mkdtemp(join(tmpdir(), 'varnolt-chromium-'));
  let server: Server | undefined;
  let context: BrowserContext | undefined;
  const close = async () => {
    await context?.close();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve(undefined)));
    for (const dir of [outDir, profileDir]) await rm(dir, { recursive: true, force: true });
  };
  try {
    await build({
      root: pageDir,
      configFile: false,
      logLevel: 'error',
      build: { outDir, emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 4096 },
      worker: { format: 'es' },
    });
    // The page files the recorder fetches: the fonts and mark, and the example set.
    cpSync(publicDir + '/assets', join(outDir, 'assets'), { recursive: true });
    mkdirSync(join(outDir, 'example'));
    writeFileSync(join(outDir, exampleUrl), readFileSync(examplePlanSet));
    server = await serveFolder(outDir);
    const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
    const ctx = await chromium.launchPersistentContext(profileDir, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: chromiumFlags,
    });
    context = ctx;
    // A fresh page for every recording, since some break its interfaces.
    const onPage = async <T>(fn: (page: Page) => Promise<T>): Promise<T> => {
      const page = await ctx.newPage();
      try {
        await page.goto(origin);
        await page.waitForFunction(() => typeof window.record === 'function');
        return await fn(page);
      } finally {
        await page.close();
      }
    };
    return {
      record: (result, indexCount, path = 'workers', overlayUrl = exampleUrl) =>
        onPage((page) =>
          page.evaluate(([u, r, n, p]) => window.record(u, r, n, p), [overlayUrl, result, indexCount, path] as const),
        ),
      recordShort: (how, prepareMs) =>
        onPage((page) => page.evaluate(([h, ms]) => window.recordShort(h, ms), [how, prepareMs] as const)),
      close,
    };
  } catch (e) {
    await close();
    throw e;
  }
}
