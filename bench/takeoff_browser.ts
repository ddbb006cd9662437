// The takeoff job in headless Chromium, as a run in the page has it: the
// takeoff worker's test page compiles the engine module and hands it to the
// worker with the request. For each file, in a fresh browser on a fresh
// profile (nothing in the browser's code cache):
// - first: the first job in the page (the module compiled, not yet run);
// - later: the best of two more jobs in the same page, each in a new worker
//   handed the same module;
// - warmed: the first job on the file after one job on the example set in
//   the same page (as the page's warm-up runs it before the first run);
// - eager: the first job again in a browser whose engine compiles every
//   function before running any (--no-wasm-lazy-compilation, a switch a page
//   cannot set; here it shows what compiling on first calls costs);
// each the engine's own time of the job (the result's elapsedMs: reading the
// set to its result, without writing the deliverables), beside the same
// time of the native CLI's `takeoff` (best of three), so that both sides
// time the same stages. (The native CLI's whole process, which also starts
// up and writes the five files, is given too.)
//
//   bench/takeoff_browser.sh [FILE...]   (default: the example and the corpus)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, symlinkSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import type { AddressInfo } from 'node:net';
import { loadavg, tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';

import { chromiumFlags } from '../web/tests/browser/chromium';
import type { PostSpec, Recorded } from '../web/tests/browser/page/main';
import { serveFolder } from '../web/tests/browser/serveFolder';

const root = resolve(import.meta.dirname, '..');
const corpus = '/work/shared/corpus/plansets';
const cli = join(process.env.VARNOLT_BIN ?? join(root, 'build-release/bin'), 'varnolt-cli');
const settleMs = 100;

const files = process.argv.slice(2).map((f) => resolve(f));
if (!files.length) {
  files.push(join(root, 'web/public/example/Bramholt-LotF.pdf'));
  if (existsSync(corpus)) files.push(...readdirSync(corpus).filter((f) => f.endsWith('.pdf')).sort().map((f) => join(corpus, f)));
}

// The native job's own time and its whole process's.
function nativeMs(file: string, out: string): { job: number; process: number } {
  const start = process.hrtime.bigint();
  const r = spawnSync(cli, ['takeoff', file, '--out', out], { stdio: 'ignore' });
  if (r.status !== 0) throw new Error(`${cli} takeoff ${file} failed`);
  const whole = Number(process.hrtime.bigint() - start) / 1e6;
  const { elapsedMs } = JSON.parse(readFileSync(join(out, 'result.json'), 'utf8')) as { elapsedMs: number };
  return { job: elapsedMs, process: whole };
}

const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');
console.log(`load average before: ${load()}`);
const work = await mkdtemp(join(tmpdir(), 'varnolt-bench-takeoff-'));
const outDir = join(work, 'page');
await build({
  root: join(root, 'web/tests/browser/page'),
  configFile: false,
  publicDir: join(root, 'web/public'),
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, target: 'es2022' },
  worker: { format: 'es' },
});
// Each file is served from a folder of links to it.
const served = join(outDir, 'files');
mkdirSync(served);
files.forEach((f, i) => symlinkSync(f, join(served, `${i}.pdf`)));
const server = await serveFolder(outDir);
const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;

// The engine's times of the jobs in one fresh browser, each in a new worker.
async function jobsInFreshBrowser(jobs: { url: string; fileName: string }[], jsFlags: string[] = []): Promise<number[]> {
  const profile = await mkdtemp(join(work, 'chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [...chromiumFlags, ...(jsFlags.length ? [`--js-flags=${jsFlags.join(' ')}`] : [])],
  });
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => typeof window.runWorker === 'function');
    const times: number[] = [];
    for (const { url, fileName } of jobs) {
      const post: PostSpec = { kind: 'fetch', fileName, url, name: '', compiled: true };
      const replies: Recorded[] = await page.evaluate(([p, s]) => window.runWorker(p, s), [[post], settleMs] as const);
      const done = replies.find((r) => r.type === 'done');
      if (!done || done.type !== 'done') throw new Error(`${fileName}: ${JSON.stringify(replies.at(-1))}`);
      times.push((done.result as { elapsedMs: number }).elapsedMs);
    }
    return times;
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

const cols = ['process ms', 'native ms', 'first ms', 'ratio', 'later ms', 'ratio', 'warmed ms', 'ratio', 'eager ms', 'ratio'];
const row = (name: string, values: string[]) =>
  console.log(`${name.padEnd(44)} ${values.map((v, i) => v.padStart(cols[i].length)).join(' ')}`);
row('file', cols);
const ratios: Record<'first' | 'later' | 'warmed' | 'eager', number[]> = { first: [], later: [], warmed: [], eager: [] };
try {
  for (const [i, file] of files.entries()) {
    const job = { url: `/files/${i}.pdf`, fileName: basename(file) };
    const natives = [0, 1, 2].map(() => nativeMs(file, join(work, 'out')));
    const native = Math.min(...natives.map((n) => n.job));
    const [first, ...later] = await jobsInFreshBrowser([job, job, job]);
    const [, warmed] = await jobsInFreshBrowser([{ url: '/example/Bramholt-LotF.pdf', fileName: 'Bramholt-LotF.pdf' }, job]);
    const [eager] = await jobsInFreshBrowser([job], ['--no-wasm-lazy-compilation']);
    const values = [Math.min(...natives.map((n) => n.process)).toFixed(0), native.toFixed(0)];
    const times = [['first', first], ['later', Math.min(...later)], ['warmed', warmed], ['eager', eager]] as const;
    for (const [name, ms] of times) {
      ratios[name].push(ms / native);
      values.push(ms.toFixed(0), (ms / native).toFixed(2));
    }
    row(basename(file).slice(0, 44), values);
  }
} finally {
  server.close();
  await rm(work, { recursive: true, force: true });
}
const worst = (xs: number[]) => Math.max(...xs).toFixed(2);
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[xs.length >> 1].toFixed(2);
console.log(
  `ratios over ${files.length} files: ${Object.entries(ratios).map(([k, xs]) => `${k} median ${median(xs)}, worst ${worst(xs)}`).join('; ')}`,
);
console.log(`load average after: ${load()}`);
