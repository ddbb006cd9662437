// Deliverable speed: how long each of the main thread's writers takes for the
// example plan set, against the takeoff of the same set in the same run.
//
//   bench/deliverables_speed.sh [REPETITIONS]
//
// The takeoff and the workbook run under Node.js through the engine module;
// the walkthrough is recorded in headless Chromium on the page's main thread
// (the example set's own result, and a result with items of several
// categories over the same sheets). Prints the best wall time of each and its
// ratio to the best takeoff time.
import { buildScheduleXlsx } from '../web/runs/scheduleWorkbook';
import { examplePlanSet, takeoffInNode } from '../web/runs/testing/exampleTakeoff';
import { fixtureResult } from '../web/runs/testing/fixtureResult';
import { openWalkthroughPage } from '../web/tests/browser/walkthrough/harness';
import type { TakeoffResult } from '../web/engine/records';

const reps = Number(process.argv[2] ?? 3);
if (!Number.isInteger(reps) || reps < 1) throw new Error('REPETITIONS must be a whole number above 0');

async function timed<T>(fn: () => Promise<T>): Promise<[T, number]> {
  const start = performance.now();
  const value = await fn();
  return [value, performance.now() - start];
}

const best: Record<string, number> = {};
const keep = (name: string, ms: number) => (best[name] = Math.min(best[name] ?? Infinity, ms));

const page = await openWalkthroughPage();
try {
  let example: TakeoffResult | undefined;
  for (let r = 0; r < reps; r++) {
    // Interleaved, so that every writer and the takeoff see the same load.
    const [done, takeoffMs] = await timed(() => takeoffInNode(examplePlanSet));
    example = done.result;
    keep('takeoff (engine module, Node.js)', takeoffMs);
    keep('Schedule.xlsx, example result', (await timed(() => buildScheduleXlsx(done.result)))[1]);
    keep('Schedule.xlsx, result with items', (await timed(() => buildScheduleXlsx(fixtureResult())))[1]);
    for (const [name, result] of [
      ['Walkthrough.mp4, example result', done.result],
      ['Walkthrough.mp4, result with items', fixtureResult()],
    ] as const) {
      const recorded = await page.record(result, done.indexCount);
      if (recorded.error) throw new Error(`${name}: ${recorded.error}`);
      keep(name, recorded.seconds * 1000);
    }
  }
  const takeoff = best['takeoff (engine module, Node.js)'];
  console.log(`example set: ${example?.sheets.length} sheets, ${example?.items.length} items; best of ${reps}`);
  console.log(`${'deliverable'.padEnd(40)} ${'ms'.padStart(10)} ${'× takeoff'.padStart(10)}`);
  for (const [name, ms] of Object.entries(best)) {
    console.log(`${name.padEnd(40)} ${ms.toFixed(0).padStart(10)} ${(ms / takeoff).toFixed(2).padStart(10)}`);
  }
} finally {
  await page.close();
}
