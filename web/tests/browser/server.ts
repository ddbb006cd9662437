// The real varnolt-server for browser tests: the binary from the native
// build (VARNOLT_BIN, its bin folder) serving a built page on a free
// loopback port with a data folder of the test's own; and, when asked for,
// a second one on another port that plays the hosted sign-in service.
import { spawn, type ChildProcess } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { createServer, type AddressInfo } from 'node:net';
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

export interface ServerOptions {
  port?: number; // 0: a free one
  args?: string[];
  env?: Record<string, string>;
}

// Starts the server and resolves with its address once it has printed it.
export function startServer(
  web: string,
  data: string,
  { port = 0, args = [], env = {} }: ServerOptions = {},
): Promise<{ proc: ChildProcess; origin: string }> {
  if (!existsSync(serverBin)) throw new Error(`${serverBin} is missing: build varnolt-server and set VARNOLT_BIN`);
  const proc = spawn(serverBin, ['--port', String(port), '--web', web, '--data', data, ...args], {
    stdio: ['ignore', 'pipe', 'inherit'],
    env: { ...process.env, ...env },
  });
  return new Promise((resolve, reject) => {
    proc.once('exit', (code) => reject(new Error(`varnolt-server ended with ${code}`)));
    createInterface({ input: proc.stdout! }).on('line', (line) => {
      const m = /(http:\/\/127\.0\.0\.1:\d+)\//.exec(line);
      if (m) resolve({ proc, origin: m[1] });
    });
  });
}

// A loopback port free now, for a server whose address must be known before it starts.
function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address() as AddressInfo;
      probe.close(() => resolve(port));
    });
  });
}

export interface ServedPage {
  origin: string;
  // Where the page signs in: `origin` itself, or the second server that plays
  // the hosted sign-in service.
  authOrigin: string;
  context: BrowserContext;
  page: Page;
  close(): Promise<void>;
}

export interface ServeOptions {
  // The page's server pointed at a hosted sign-in service (--auth-url), played
  // by a second server on another port that answers the page's origin across origins.
  hostedSignIn?: boolean;
}

// The page's server, and the hosted sign-in service's when asked for; both
// take the same public key and secret key, made for this run.
async function startServers(web: string, data: string, hosted: string | null) {
  if (hosted === null) {
    const page = await startServer(web, data);
    return { procs: [page.proc], origin: page.origin, authOrigin: page.origin };
  }
  const anonKey = randomBytes(16).toString('hex');
  const env = { VARNOLT_SERVICE_KEY: randomBytes(32).toString('hex') };
  const port = await freePort();
  const origin = `http://127.0.0.1:${port}`;
  const auth = await startServer(web, hosted, { args: ['--anon-key', anonKey, '--allow-origin', origin], env });
  try {
    const page = await startServer(web, data, { port, args: ['--auth-url', auth.origin, '--anon-key', anonKey], env });
    return { procs: [page.proc, auth.proc], origin: page.origin, authOrigin: auth.origin };
  } catch (e) {
    auth.proc.kill('SIGTERM');
    throw e;
  }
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
  { hostedSignIn = false }: ServeOptions = {},
): Promise<ServedPage> {
  const prefixes = [`varnolt-${label}-page-`, `varnolt-${label}-data-`, 'varnolt-chromium-'];
  if (hostedSignIn) prefixes.push(`varnolt-${label}-auth-`);
  const dirs = await Promise.all(prefixes.map((p) => mkdtemp(join(tmpdir(), p))));
  const [outDir, dataDir, profileDir, authDir] = dirs;
  let servers: ChildProcess[] = [];
  let context: BrowserContext | undefined;
  const close = async () => {
    await context?.close();
    for (const server of servers) server.kill('SIGTERM');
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
    const started = await startServers(outDir, dataDir, authDir ?? null);
    servers = started.procs;
    context = await launchChromium(profileDir, { viewport: { width: 1280, height: 900 }, ...browser });
    return { origin: started.origin, authOrigin: started.authOrigin, context, page: await context.newPage(), close };
  } catch (e) {
    await close();
    throw e;
  }
}
