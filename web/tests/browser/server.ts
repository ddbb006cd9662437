// The real varnolt-server for browser tests: the binary from the native
// build (VARNOLT_BIN, its bin folder) serving a built page on a free
// loopback port with a data folder of the test's own.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { build } from 'vite';

import { builtPageInto } from './builtPage';
import { launchChromium, type ChromiumOptions } from './chromium';

const binDir = process.env.VARNOLT_BIN ?? fileURLToPath(new URL('../../../build-release/bin', import.meta.url));
const serverBin = join(binDir, 'varnolt-server');

// Starts the server and resolves with its address once it has printed it.
export function startServer(web: string, data: string): Promise<{ proc: ChildProcess; origin: string }> {
  if (!existsSync(serverBin)) throw new Error(`${serverBin} is missing: build varnolt-server and set VARNOLT_BIN`);
  const proc = spawn(serverBin, ['--port', '0', '--web', web, '--data', data], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    proc.once('exit', (code) => reject(new Error(`varnolt-server ended with ${code}`)));
    createInterface({ input: proc.stdout! }).on('line', (line) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(line);
      if (m) resolve({ proc, origin: m[1] });
    });
  });
}

export interface ServedPage {
  origin: string;
  context: BrowserContext;
  page: Page;
  close(): Promise<void>;
}

/**
 * Copies the page built with Vite (builtPage.ts), serves it with a fresh
 * data folder and opens it in a fresh Chromium profile. Each of `testPages` (URL folder → the test
 * page's source folder) is built under that folder of the same origin, so
 * that it shares the page's storage.
 */
export async function servePage(
  label: string,
  testPages: Record<string, string> = {},
  browser: ChromiumOptions = {},
): Promise<ServedPage> {
  const dirs = await Promise.all(
    [`varnolt-${label}-page-`, `varnolt-${label}-data-`, 'varnolt-chromium-'].map((p) => mkdtemp(join(tmpdir(), p))),
  );
  const [outDir, dataDir, profileDir] = dirs;
  let server: ChildProcess | undefined;
  let context: BrowserContext | undefined;
  const close = async () => {
    await context?.close();
    server?.kill('SIGTERM');
    for (const dir of dirs) await rm(dir, { recursive: true, force: true });
  };
  try {
    await builtPageInto(outDir);
    for (const [folder, root] of Object.entries(testPages)) {
      await build({
        root,
        base: `/${folder}/`,
        configFile: false,
        logLevel: 'warn',
        build: { outDir: join(outDir, folder), emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 4096 },
        worker: { format: 'es' },
      });
    }
    const started = await startServer(outDir, dataDir);
    server = started.proc;
    context = await launchChromium(profileDir, { viewport: { width: 1280, height: 900 }, ...browser });
    return { origin: started.origin, context, page: await context.newPage(), close };
  } catch (e) {
    await close();
    throw e;
  }
}
