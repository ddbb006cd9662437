// Test page served on the workspace's own origin, so that it shares the
// page's store: runs the example set again, with the page's own run, as the
// next version of a plan set the workspace has already stored.
import { runPlanSet } from '../../../runs/planSetRun';
import { listPlanSets } from '../../../runs/planSetStore';
import { fetchExample } from '../../../workspace/intake';

export interface RanAgain {
  n?: number;
  name?: string;
  steps: string[]; // the run's steps in the order they were first reported
  error?: string;
}

async function runAgain(accountId: string, setId: string): Promise<RanAgain> {
  const steps: string[] = [];
  try {
    const set = (await listPlanSets(accountId)).find((s) => s.id === setId);
    if (!set) throw new Error(`no plan set ${setId} in the store`);
    const file = await fetchExample();
    if (!file) throw new Error('the example set could not be fetched');
    const { set: stored, version } = await runPlanSet(file, set, (stage) => {
      if (!steps.includes(stage.step)) steps.push(stage.step);
    });
    return { n: version.n, name: stored.name, steps };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e), steps };
  }
}

(window as unknown as { runAgain: typeof runAgain }).runAgain = runAgain;
