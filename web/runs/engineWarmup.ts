// The engine's warm-up: one throwaway takeoff of the example plan set in a
// takeoff worker of its own, once per page, while the user signs in or picks
// a file. The engine module's functions first run as quickly compiled code
// and are optimised only once they have run a while, so a first job in a
// page runs several times slower than later ones (in Chromium about 2 s
// against 0.3 s for the example). Optimised code belongs to the compiled
// module, which every later worker is handed, so after the warm-up the
// user's first run starts with it.
//
// A run that starts while the warm-up goes on shares the module as the
// warm-up optimises it; on a machine of few cores, the run ends the warm-up
// instead, so that the two do not share them (what was optimised stays).
import type { TakeoffRequest } from '../engine/protocol';
import { compileEngineModule } from '../shared/engineModule';

export interface WarmupTools {
  startWorker(): Worker;
  engineModule(): Promise<WebAssembly.Module | null>;
  planSet(): Promise<File | null>; // null when it cannot be had
}

// The page's own tools, warming on the plan set planSet() gives.
export function pageWarmupTools(planSet: () => Promise<File | null>): WarmupTools {
  return {
    startWorker: () =>
      new Worker(new URL('../engine/takeoffWorker.ts', import.meta.url), { type: 'module', name: 'engine warm-up' }),
    engineModule: compileEngineModule,
    planSet,
  };
}

const WARMUP = {
  // With fewer cores, a run ends the warm-up: beside it, the warm-up would
  // take the core that the run's optimising threads and the page need.
  goesOnBesideARunFromCores: 3,
};

let state: 'fresh' | 'warming' | 'over' = 'fresh';
let running: Worker | null = null;

function stop(): void {
  running?.terminate();
  running = null;
  state = 'over';
}

// Starts the warm-up, once per page. Without a compiled module (the workers
// load their own) or a plan set, there is nothing to warm; a failure is
// dropped, since the user's run works without it.
export async function warmUpEngine(tools: WarmupTools): Promise<void> {
  if (state !== 'fresh') return;
  state = 'warming';
  const [module, file] = await Promise.all([tools.engineModule(), tools.planSet()]).catch(() => [null, null]);
  if (state !== 'warming') return; // a run has started meanwhile
  if (!module || !file) return stop();
  try {
    running = tools.startWorker();
    running.onmessage = (event: MessageEvent) => {
      const type = (event.data as { type?: unknown } | null)?.type;
      if (type === 'done' || type === 'error') stop();
    };
    running.onerror = (event: ErrorEvent) => {
      event.preventDefault?.();
      stop();
    };
    running.onmessageerror = stop;
    running.postMessage({ file, name: '', module } satisfies TakeoffRequest);
  } catch {
    stop();
  }
}

// A run starts on a machine of `cores` cores: a warm-up whose worker has not
// started yet never starts (it would no longer be ahead of the run); one that
// is running ends when there are few cores.
export function engineWarmupMeetsRun(cores: number): void {
  if (!running || cores < WARMUP.goesOnBesideARunFromCores) stop();
}

// For tests: the page as freshly loaded.
export function resetEngineWarmup(): void {
  stop();
  state = 'fresh';
}
