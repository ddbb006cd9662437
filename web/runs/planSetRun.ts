// One run of a plan set on the page's main thread: the takeoff in its own
// worker, the three deliverables written here, the five files checked and
// checksummed, then stored as the set's next version (and, on the desktop,
// written into the deliverables folder).
//
// A run rejects with the user-facing text of what failed. A failed run
// stores no plan-set record, and its worker is ended on every path.
import type { TakeoffDone, TakeoffProgress, TakeoffRequest } from '../engine/protocol';
import type { TakeoffResult } from '../engine/records';
import type { SiteModel } from '../engine/siteModel';
import type { DeliverableFonts } from '../markup/deliverableFonts';
import type { DeliverableName } from '../shared/vocabulary';
import { writeDeliverables, type DeliverableContent } from '../shared/bridge';
import { fileKey, putFile, putPlanSet, sha256Hex, type DeliverableFile, type PlanSet, type PlanSetVersion } from './planSetStore';
import type { WalkthroughProgress } from './walkthroughRecorder';

export type RunStep = 'read' | 'markup' | 'video' | 'deliver' | 'done';

export interface RunStage {
  step: RunStep;
  message: string;
  page?: number;
  pages?: number;
  fraction?: number;
}

export type StageCallback = (stage: RunStage) => void;

export type DeliverableBytes = Record<DeliverableName, Uint8Array>;

export interface VersionInput {
  set: PlanSet;
  n: number;
  result: TakeoffResult;
  files: DeliverableFile[];
  bytes: DeliverableBytes;
  elapsed: number;
  site: SiteModel | null;
  indexCount: number;
}

export interface RunOutcome {
  set: PlanSet;
  version: PlanSetVersion;
  bytes: DeliverableBytes;
}

export const UNREADABLE = 'The plan set could not be read.';

/** What a run uses besides the worker; tests hand in stand-ins for what needs a browser. */
export interface RunTools {
  startWorker(): Worker;
  // The page's compiled engine module for the worker; null where it has
  // none. Asking for it tells the page's engine warm-up that a run starts.
  engineModule(): Promise<WebAssembly.Module | null>;
  deliverables(): Promise<readonly DeliverableName[]>;
  writeSchedule(result: TakeoffResult): Promise<Uint8Array>;
  recordWalkthrough(
    overlay: Uint8Array,
    result: TakeoffResult,
    indexCount: number,
    progress: WalkthroughProgress,
  ): Promise<Uint8Array>;
  loadFonts(): Promise<DeliverableFonts>;
  writeSummary(result: TakeoffResult, fonts: DeliverableFonts, elapsedMs: number): Promise<Uint8Array>;
  writeDeliverables(
    name: string,
    n: number,
    files: readonly DeliverableContent[],
    earlierFolder: string | null,
  ): Promise<string | null>;
  now(): number; // the monotonic clock in milliseconds
}

// The summary writer comes with its own module; a build without it cannot
// produce "Summary.pdf", and its runs fail with that said plainly.
const summaryModules = import.meta.glob<{ buildSummaryPdf: RunTools['writeSummary'] }>('./summaryPdf.ts');
async function writeSummaryPdf(result: TakeoffResult, fonts: DeliverableFonts, elapsedMs: number) {
  const load = summaryModules['./summaryPdf.ts'];
  if (!load) throw new Error('Summary.pdf cannot be written by this build.');
  return (await load()).buildSummaryPdf(result, fonts, elapsedMs);
}

// The writers load with the first run, so the page's first paint waits for
// neither the engine module nor the spreadsheet and video code.
export const pageRunTools: RunTools = {
  startWorker: () => new Worker(new URL('../engine/takeoffWorker.ts', import.meta.url), { type: 'module' }),
  engineModule: async () => {
    (await import('./engineWarmup')).engineWarmupMeetsRun(navigator.hardwareConcurrency || 1);
    return (await import('../shared/engineModule')).compileEngineModule();
  },
  deliverables: async () => (await (await import('../shared/vocabulary')).loadVocabulary()).DELIVERABLES,
  writeSchedule: async (result) => (await import('./scheduleWorkbook')).buildScheduleXlsx(result),
  recordWalkthrough: async (overlay, result, indexCount, progress) =>
    (await import('./walkthroughRecorder')).recordWalkthrough(overlay, result, indexCount, progress),
  loadFonts: async () => (await import('../markup/deliverableFonts')).loadDeliverableFonts(),
  writeSummary: writeSummaryPdf,
  writeDeliverables,
  now: () => performance.now(),
};

/** The stage a worker's progress becomes. */
export function progressStage(p: TakeoffProgress): RunStage {
  const stage: RunStage = { step: p.phase === 'overlay' ? 'markup' : 'read', message: p.message };
  if (p.page !== undefined) stage.page = p.page;
  if (p.pages !== undefined) stage.pages = p.pages;
  if (p.page && p.pages) stage.fraction = p.page / p.pages;
  return stage;
}

// Posts the request; where the compiled module cannot be posted (a web view
// that cannot clone one), without it, and the worker loads its own.
function postRequest(worker: Worker, request: TakeoffRequest): void {
  try {
    worker.postMessage(request);
  } catch (e) {
    if (!request.module || !(e instanceof DOMException && e.name === 'DataCloneError')) throw e;
    const { module: _unposted, ...alone } = request;
    worker.postMessage(alone);
  }
}

/** Runs the takeoff in one worker; the worker is ended as soon as it has answered. */
export function takeoffInWorker(
  request: TakeoffRequest,
  onStage: StageCallback,
  startWorker: () => Worker,
): Promise<TakeoffDone> {
  return new Promise<TakeoffDone>((resolve, reject) => {
    let worker: Worker;
    try {
      worker = startWorker();
    } catch (e) {
      reject(e instanceof Error ? e : new Error(UNREADABLE));
      return;
    }
    const settle = (answer: () => void) => {
      worker.terminate();
      answer();
    };
    worker.onmessage = (event: MessageEvent) => {
      const data: unknown = event.data;
      if (typeof data !== 'object' || data === null) return;
      const reply = data as { type?: unknown };
      if (reply.type === 'progress') onStage(progressStage(data as TakeoffProgress));
      else if (reply.type === 'done') settle(() => resolve(data as TakeoffDone));
      else if (reply.type === 'error') {
        const message = (data as { message?: unknown }).message;
        settle(() => reject(new Error(typeof message === 'string' && message ? message : UNREADABLE)));
      }
    };
    worker.onmessageerror = () => settle(() => reject(new Error(UNREADABLE)));
    worker.onerror = (event: ErrorEvent) => {
      event.preventDefault?.();
      settle(() => reject(new Error(event.message || UNREADABLE)));
    };
    try {
      postRequest(worker, request);
    } catch {
      settle(() => reject(new Error(UNREADABLE)));
    }
  });
}

/** "Could not produce A, B." for the missing or empty files, in delivery order; null when all five are there. */
export function missingDeliverables(order: readonly DeliverableName[], bytes: Partial<DeliverableBytes>): string | null {
  const missing = order.filter((name) => !bytes[name] || bytes[name].length === 0);
  return missing.length === 0 ? null : `Could not produce ${missing.join(', ')}.`;
}

/** The number after the set's last version (not the count of its versions). */
export function nextVersion(set: PlanSet): number {
  return set.versions.length === 0 ? 1 : set.versions[set.versions.length - 1].n + 1;
}

export async function runPlanSet(
  file: File,
  set: PlanSet,
  onStage: StageCallback,
  tools: RunTools = pageRunTools,
): Promise<RunOutcome> {
  const start = tools.now();
  const request: TakeoffRequest = { file, name: set.name === set.fileName ? '' : set.name };
  // Without it (its code failed to load, say) the worker loads its own.
  const module = await tools.engineModule().catch(() => null);
  if (module) request.module = module;
  const done = await takeoffInWorker(request, onStage, tools.startWorker);
  const named: PlanSet = { ...set, name: done.result.planSet.name };
  const order = await tools.deliverables();

  onStage({ step: 'markup', message: 'Writing the schedule' });
  const schedule = await tools.writeSchedule(done.result);
  onStage({ step: 'video', message: 'Framing the walkthrough', fraction: 0 });
  const video = await tools.recordWalkthrough(done.overlay, done.result, done.indexCount, (d, total, message) =>
    onStage({ step: 'video', message, fraction: total === 0 ? 0 : d / total }),
  );
  const elapsed = Math.round(tools.now() - start);
  const fonts = await tools.loadFonts();
  const summary = await tools.writeSummary(done.result, fonts, elapsed);

  const bytes: Partial<DeliverableBytes> = {
    'Overlay.pdf': done.overlay,
    'Schedule.xlsx': schedule,
    'Discrepancies.md': new TextEncoder().encode(done.discrepancies ?? ''),
    'Summary.pdf': summary,
    'Walkthrough.mp4': video,
  };
  const missing = missingDeliverables(order, bytes);
  if (missing) throw new Error(missing);
  const all = bytes as DeliverableBytes;
  const files = await Promise.all(
    order.map(async (name) => ({ name, bytes: all[name].length, sha256: await sha256Hex(all[name]) })),
  );
  return recordVersion(
    {
      set: named,
      n: nextVersion(named),
      result: done.result,
      files,
      bytes: all,
      elapsed,
      site: done.site ?? null,
      indexCount: done.indexCount,
    },
    onStage,
    tools,
  );
}

/** Stores the five files, then the plan-set record that lists them. */
export async function recordVersion(
  input: VersionInput,
  onStage: StageCallback = () => {},
  tools: Pick<RunTools, 'writeDeliverables'> = pageRunTools,
): Promise<RunOutcome> {
  const { set, n, files, bytes } = input;
  onStage({ step: 'deliver', message: 'Delivering the five files' });
  const version: PlanSetVersion = {
    n,
    createdAt: new Date().toISOString(),
    elapsedMs: input.elapsed,
    result: input.result,
    files,
    folder: null,
    site: input.site,
    delivered: true,
    indexCount: input.indexCount,
  };
  // Each put answers only after its transaction has committed, so the record
  // below is written only when every file it lists can be read back.
  for (const file of files) await putFile(fileKey(set.id, n, file.name), bytes[file.name]);
  // A later version goes beside the set's latest one that has a folder.
  const earlier = [...set.versions].reverse().find((v) => v.folder)?.folder ?? null;
  try {
    version.folder = await tools.writeDeliverables(
      set.name,
      n,
      files.map((f) => ({ name: f.name, bytes: bytes[f.name] })),
      earlier,
    );
  } catch {
    version.folder = null; // the stored version stands without its folder
  }
  const stored: PlanSet = { ...set, versions: [...set.versions, version] };
  await putPlanSet(stored);
  onStage({ step: 'done', message: `Version ${n} is ready` });
  return { set: stored, version, bytes };
}
