// The example run as a new user has it: the project's own server and page in
// headless Chromium, a fresh account signed in through the outbox for every
// run, "Open Bramholt Lot F" clicked, and the run's progress view watched
// from inside the page. Once with the walkthrough encoded on the main thread
// and once in workers, in one process on the same machine:
//
//   bench/run_browser.sh [REPETITIONS]
//
// Prints, for each path, the time of every step as the progress view showed
// it, the whole run, the walkthrough's length and its speed as a multiple of
// real time (video seconds over the seconds of "Record the walkthrough"),
// how many percentages the view showed during that step, how often the
// elapsed time changed, and the page's longest stall (the main thread's
// longest gap between two 50 ms timer ticks). Also the load of the machine
// before and after. Of the takeoff worker: the engine's own time of the job
// (the result's elapsedMs), and from the worker's start to its first
// message (the engine loaded) and to its answer; and how long the page's
// engine warm-up took (or that it was cut) and how far ahead of the run's
// worker it started.
// Each run reloads the page in the same browser profile, so runs after the
// first may find the compiled module in the browser's code cache.
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { WALKTHROUGH_PATH_KEY } from '../web/runs/walkthroughTexts';
import { signInThroughOutbox } from '../web/tests/browser/outboxSignIn';
import { servePage } from '../web/tests/browser/server';

const reps = Number(process.argv[2] ?? 1);
if (!Number.isInteger(reps) || reps < 1) throw new Error('REPETITIONS must be a whole number above 0');
const paths = ['main-thread', 'workers'] as const;
const STEPS = ['Read every sheet', 'Mark up the sheets', 'Record the walkthrough', 'Deliver the five files'];
const RUN_TIMEOUT_MS = 600_000;

interface Sample {
  t: number;
  step: string | null; // the current row's label; null once the view is gone
  msg: string;
  meta: string;
}
interface Watched {
  samples: Sample[];
  longestStallMs: number;
  walkthroughWorkers: number;
  takeoff: { startedAt?: number; firstMessageMs?: number; answerMs?: number; engineMs?: number };
  warmup: { startedAt?: number; endedAt?: number };
}

declare global {
  interface Window {
    __watch: Watched;
  }
}

// Installed before the page's own script: notes every change of the progress
// view, the longest gap between timer ticks, and the walkthrough workers started.
function watchThePage() {
  const watched: Watched = { samples: [], longestStallMs: 0, walkthroughWorkers: 0, takeoff: {}, warmup: {} };
  window.__watch = watched;
  const RealWorker = Worker;
  window.Worker = class extends RealWorker {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      if (options?.name === 'walkthrough') watched.walkthroughWorkers++;
      else if (options?.name === 'engine warm-up') {
        const w = watched.warmup;
        w.startedAt = performance.now();
        this.addEventListener('message', (e: MessageEvent) => {
          const type = (e.data as { type?: string })?.type;
          if (type === 'done' || type === 'error') w.endedAt = performance.now();
        });
      } else if (String(url).includes('takeoffWorker')) {
        const started = performance.now();
        const t = watched.takeoff;
        t.startedAt = started;
        this.addEventListener('message', (e: MessageEvent) => {
          const data = e.data as { type?: string; result?: { elapsedMs?: number } };
          t.firstMessageMs ??= performance.now() - started;
          if (data?.type === 'done') {
            t.answerMs = performance.now() - started;
            t.engineMs = data.result?.elapsedMs;
          }
        });
      }
    }
  };
  let last = performance.now();
  setInterval(() => {
    const now = performance.now();
    watched.longestStallMs = Math.max(watched.longestStallMs, now - last);
    last = now;
  }, 50);
  const note = () => {
    const view = document.querySelector('[aria-label="Run progress"]');
    const sample: Sample = {
      t: performance.now(),
      step: view?.querySelector('li.now > span:not(.run__dot)')?.textContent ?? null,
      msg: view?.querySelector('.run__msg')?.textContent ?? '',
      meta: view?.querySelector('.meta')?.textContent ?? '',
    };
    const prev = watched.samples[watched.samples.length - 1];
    if (!prev || prev.step !== sample.step || prev.msg !== sample.msg || prev.meta !== sample.meta) {
      if (prev || sample.step) watched.samples.push(sample);
    }
  };
  new MutationObserver(note).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

function videoSeconds(file: string): { seconds: number; frames: number } {
  const out = execFileSync(
    'ffprobe',
    ['-v', 'error', '-select_streams', 'v', '-count_packets', '-show_entries', 'stream=nb_read_packets:format=duration', '-of', 'json', file],
    { encoding: 'utf8' },
  );
  const j = JSON.parse(out) as { streams: { nb_read_packets: string }[]; format: { duration: string } };
  return { seconds: Number(j.format.duration), frames: Number(j.streams[0].nb_read_packets) };
}

// The warm-up's length and how far ahead of the run's worker it started.
function warmupText({ warmup, takeoff }: Watched): string {
  if (warmup.startedAt === undefined) return 'none';
  const ahead = `${((takeoff.startedAt ?? NaN) - warmup.startedAt).toFixed(0)} ms ahead`;
  return warmup.endedAt === undefined ? `cut, ${ahead}` : `${(warmup.endedAt - warmup.startedAt).toFixed(0)} ms, ${ahead}`;
}

const load = () => loadavg().map((x) => x.toFixed(1)).join(' ');
console.log(`load average before: ${load()} (1, 5, 15 min) on ${execFileSync('nproc', { encoding: 'utf8' }).trim()} cores`);

const served = await servePage('bench');
const work = await mkdtemp(join(tmpdir(), 'varnolt-bench-run-'));
const rows: string[][] = [];
try {
  const { page, origin } = served;
  await page.addInitScript(watchThePage);
  let n = 0;
  for (let r = 0; r < reps; r++) {
    for (const path of paths) {
      n++;
      await page.goto(origin);
      // A newcomer each time: no session kept from the run before.
      await page.evaluate(([key, value]) => (localStorage.clear(), localStorage.setItem(key, value)), [WALKTHROUGH_PATH_KEY, path] as const);
      await signInThroughOutbox(page, origin, { name: `Bench ${n}`, org_name: '', email: `bench${n}@example.com` });
      await page.getByRole('button', { name: 'Open Bramholt Lot F' }).click();
      await page.getByRole('region', { name: 'Run progress' }).waitFor();
      await page.getByRole('region', { name: 'Run progress' }).waitFor({ state: 'detached', timeout: RUN_TIMEOUT_MS });
      const alert = await page.locator('[role=alert]').allTextContents();
      if (alert.length) throw new Error(`the run failed: ${alert.join(' ')}`);
      const watched = await page.evaluate(() => window.__watch);
      const video = await page.evaluate(
        () =>
          new Promise<string>((resolve, reject) => {
            const open = indexedDB.open('varnolt', 1);
            open.onerror = () => reject(open.error);
            open.onsuccess = () => {
              const files = open.result.transaction('files').objectStore('files');
              const keys = files.getAllKeys();
              keys.onsuccess = () => {
                const key = (keys.result as string[]).filter((k) => k.endsWith('/Walkthrough.mp4')).pop();
                const get = files.get(key!);
                get.onsuccess = async () => {
                  const bytes = new Uint8Array(await (get.result as Blob).arrayBuffer());
                  let text = '';
                  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
                  open.result.close();
                  resolve(btoa(text));
                };
              };
            };
          }),
      );
      const file = join(work, `${path}-${r}.mp4`);
      await writeFile(file, Buffer.from(video, 'base64'));
      const { seconds, frames } = videoSeconds(file);

      const s = watched.samples;
      const startOf = (label: string) => s.find((x) => x.step === label)?.t;
      const end = s.find((x) => x.step === null)?.t ?? s[s.length - 1].t;
      const starts = STEPS.map(startOf);
      const stepMs = starts.map((t, i) => (t === undefined ? NaN : (starts.slice(i + 1).find((x) => x !== undefined) ?? end) - t));
      const inVideo = s.filter((x) => x.step === STEPS[2]);
      const percents = new Set(inVideo.map((x) => /(\d+)%/.exec(x.msg)?.[1]).filter(Boolean)).size;
      const metas = new Set(s.map((x) => x.meta)).size;
      const videoMs = stepMs[2];
      rows.push([
        path,
        ...stepMs.map((ms) => (ms / 1000).toFixed(1)),
        ((end - (starts[0] ?? end)) / 1000).toFixed(1),
        `${seconds.toFixed(1)} s / ${frames} fr`,
        `${(seconds / (videoMs / 1000)).toFixed(2)}×`,
        String(percents),
        String(metas),
        `${watched.longestStallMs.toFixed(0)} ms`,
        String(watched.walkthroughWorkers),
        ...[watched.takeoff.firstMessageMs, watched.takeoff.engineMs, watched.takeoff.answerMs].map((ms) =>
          ms === undefined ? '?' : ms.toFixed(0),
        ),
        warmupText(watched),
      ]);
      console.log(`run ${n} (${path}) done; load average now ${load()}`);
    }
  }
} finally {
  await served.close();
  await rm(work, { recursive: true, force: true });
}

const head = ['walkthrough', 'read s', 'markup s', 'video s', 'deliver s', 'run s', 'video', 'speed', '% shown', 'times shown', 'longest stall', 'workers', 'engine loaded ms', 'job ms', 'answer ms', 'warm-up'];
const widths = head.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
for (const row of [head, ...rows]) console.log(row.map((c, i) => c.padStart(widths[i])).join('  '));
console.log(`load average after: ${load()}`);
