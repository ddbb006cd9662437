// The walk test page built with Vite, served on 127.0.0.1 with the example
// set's "Overlay.pdf", and opened in Debian's headless Chromium with WebGL
// drawn by SwiftShader; shared by the browser test and the bench.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import type { Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { build } from 'vite';

import type { SiteModel } from '../../../engine/siteModel';
import { exampleSite, type ExampleSite } from '../../../walk/testing/exampleSite';
import { chromiumFlags } from '../chromium';
import { serveFolder } from '../serveFolder';
import type { Breakage } from './main';

const pageDir = fileURLToPath(new URL('.', import.meta.url));

// Software WebGL: the machine has no graphics card for the browser.
export const webglFlags = [...chromiumFlags, '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export const overlayUrl = '/Overlay.pdf';


export interface WalkPage {
  example: ExampleSite;
  // A fresh page with the dialog mounted on the model; rejects when the
  // browser has no WebGL.
  open(options?: { model?: SiteModel; overlay?: boolean; breakage?: Breakage; viewport?: { width: number; height: number } }): Promise<Page>;
  close(): Promise<void>;
}

export const toWire = (model: SiteModel) => ({ ...model, grid: { ...model.grid, z: Array.from(model.grid.z) } });

export async function openWalkPage(): Promise<WalkPage> {
  const example = exampleSite();
  const outDir = await mkdtemp(join(tmpdir(), 'varnolt-walk-page-'));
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
      build: { outDir, emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 8192 },
      worker: { format: 'es' },
    });
    await writeFile(join(outDir, overlayUrl), example.overlayPdf);
    server = await serveFolder(outDir);
    const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
    const ctx = await chromium.launchPersistentContext(profileDir, {
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: webglFlags,
      acceptDownloads: true,
      viewport: { width: 1280, height: 720 },
    });
    context = ctx;
    return {
      example,
      async open({ model = example.model, overlay = true, breakage = 'none', viewport } = {}) {
        const page = await ctx.newPage();
        if (viewport) await page.setViewportSize(viewport);
        await page.goto(origin);
        await page.waitForFunction(() => typeof window.walk?.mount === 'function');
        const failed = await page.evaluate(([m, u, b]) => window.walk.mount(m, u, 'Bramholt Lot F', b), [toWire(model), overlay ? overlayUrl : null, breakage] as const);
        if (failed) throw new Error(failed);
        return page;
      },
      close,
    };
  } catch (e) {
    await close();
    throw e;
  }
}
